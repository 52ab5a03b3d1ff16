// glyphopen: the decoder.
#include "ndecoder.h"

int main(int argc, char** argv) { return veskarin::RunDecoder(argc, argv); }
