// Entry function of the planner.
#include "LibCore/application/ZQHeapSettings.h"
#include "AppVEDariruZozod/main/AppZuvor.h"
#include "LibGui/qt/ZQQtApp.h"

using namespace ZQTarvel;

// Applies the heap settings before anything else, then gives run_program a factory that builds the
// AppZuvor and passes on its ownership.
int main(int argc, char** argv)
{
    zq_apply_heap_settings(argv);
    return ZQQtApp::run_program(argc, argv, [](int& count, char** arguments, ZQQtApp& qtApp) {
        return std::unique_ptr<ZQApplicationQt>(new AppZuvor(count, arguments, qtApp));
    });
}
