// Saves a main window's position again and again, as a program does at closing; the race test runs
// two of these at once on one settings file.
//
//   position_saver LEFT TOP TIMES
//
// Says "ready" once it is set up, waits for a line on standard input, then saves. Exits with 1 and
// the sentence on standard error when a save finds the settings damaged.
#include <QApplication>
#include <QWidget>

#include <iostream>
#include <string>

#include "shell/widgets/placement.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 4) {
        std::cerr << "usage: position_saver LEFT TOP TIMES\n";
        return 2;
    }
    QWidget window;
    window.move(std::stoi(argv[1]), std::stoi(argv[2]));
    const int times = std::stoi(argv[3]);

    veskarin::WindowPlacement placement;
    veskarin::Failure failure;
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < times && !failure; ++i) failure = placement.SavePosition(window);
    if (failure) {
        std::cerr << *failure << '\n';
        return 1;
    }
    return 0;
}
