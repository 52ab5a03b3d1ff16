// Runs the window tests with the desktop portal's file dialogs: starts the portal stand-in (with its
// private session bus) before the application, so that Qt's xdgdesktopportal platform theme finds
// it at start, and stops it afterwards. No bus, no tests: the run fails.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/gui_tests.h"

extern char** environ;

namespace {

struct StandIn {
    pid_t pid = -1;
    int input = -1;  // closing it ends the stand-in
    std::string address;
};

bool Start(StandIn& standIn) {
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    char* arguments[] = {const_cast<char*>(PORTAL_STAND_IN), nullptr};
    const int failure = posix_spawn(&standIn.pid, PORTAL_STAND_IN, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    standIn.input = toChild[1];
    if (failure != 0) return false;
    // The address line, within ten seconds.
    char c = 0;
    pollfd ready{fromChild[0], POLLIN, 0};
    while (poll(&ready, 1, 10000) == 1 && read(fromChild[0], &c, 1) == 1 && c != '\n') standIn.address += c;
    close(fromChild[0]);
    return c == '\n' && !standIn.address.empty();
}

void Stop(StandIn& standIn) {
    if (standIn.input >= 0) close(standIn.input);
    if (standIn.pid > 0) waitpid(standIn.pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    StandIn standIn;
    if (!Start(standIn)) {
        std::fprintf(stderr, "The desktop portal stand-in %s did not start.\n", PORTAL_STAND_IN);
        Stop(standIn);
        return 1;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", standIn.address.c_str(), 1);
    setenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal", 1);
    const int status = veskarin::testing::RunGuiTests(argc, argv, "offscreen");
    Stop(standIn);
    return status;
}
