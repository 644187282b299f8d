// Entry function of the planner.
#include "application/ZQHeapSettings.h"
#include "main/AppZuvor.h"
#include "qt/ZQQtApp.h"

using namespace ZQTarvel;

int main(int argc, char** argv)
{
    zq_apply_heap_settings(argv);
    return ZQQtApp::run_program(argc, argv, [](int& count, char** arguments, ZQQtApp& qtApp) {
        return std::unique_ptr<ZQApplicationQt>(new AppZuvor(count, arguments, qtApp));
    });
}
