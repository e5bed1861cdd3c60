#pragma once
// The program's start-up: the application object, the main window shown
// until it closes, and the end of the process after it.
class CKV150P_FREEApp {
public:
    // Runs the program; the result is the process's exit status.
    int InitInstance(int& argc, char** argv);
};
