// glyphseal: the encoder.
#include "ncoder.h"

int main(int argc, char** argv) { return veskarin::RunEncoder(argc, argv); }
