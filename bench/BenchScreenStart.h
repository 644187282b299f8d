#pragma once
// The start of a screen bench: the application object the screens look for,
// then a temporary home with the program's settings store in it.
#include "LibGui/qt/ZQApplicationQt.h"
#include "tests/support/ZQTestHome.h"

// Made first, so that the application object exists before the home does,
// as in the program. It lives as long as the program.
struct BenchApplicationObject {
    BenchApplicationObject()
    {
        new ZQTarvel::ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    }
};

class BenchScreenStart : private BenchApplicationObject
{
public:
    explicit BenchScreenStart(const char* program, const char* extension = "")
        : m_ok(m_home.is_valid() && ZQTarvel::test_install_settings_store(program, extension))
    {}
    // False when the home or the settings store could not be made.
    bool ok() const { return m_ok; }
    ZQTarvel::TestHome& home() { return m_home; }

private:
    ZQTarvel::TestHome m_home;
    bool m_ok;
};
