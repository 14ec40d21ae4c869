#include "app/manager_app.h"

int main(int argc, char** argv) { return korvex::app::runManager(argc, argv); }
