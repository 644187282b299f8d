// Entry function of the planner.
#include "main/AppZuvor.h"
#include "qt/ZQQtApp.h"

using namespace ZQTarvel;

int main(int argc, char** argv)
{
    return ZQQtApp::run_program(argc, argv, [](int& count, char** arguments, ZQQtApp& qtApp) {
        return std::unique_ptr<ZQApplicationQt>(new AppZuvor(count, arguments, qtApp));
    });
}
