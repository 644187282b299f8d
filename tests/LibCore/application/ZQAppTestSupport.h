/*
 * Gives the tests an application with fixed identity texts, whose option setup, start and machine
 * name they steer and count through public members, and a guard that sends std::cout into a string
 * while it lives.
 */
#pragma once
// Fixtures of the application tests: a test application and a captured
// standard output (the user's folders: ZQTestHome.h).
#include "tests/support/ZQTestHome.h"
#include "LibCore/application/ZQApplication.h"
#include "LibCore/param/ZQParamCmdLine.h"

#include <QtTest/QtTest>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace ZQTarvel {

class TestApp : public ZQApplication
{
public:
    TestApp(TestArgs& args, const std::string& release = "4.5.00")
        : ZQApplication(args.argc(), args.argv(), "demo", "Demo Planner", ".zqd", release, "b77", "Jan 12 2024",
                        "A planner.", "Maker", "maker.example", "(c) Maker", "A. Author", ":/logo.png",
                        "mail@maker.example", "https://maker.example", "https://maker.example/demo")
    {
    }
    // The planner's plain form: an optional data file.
    int add_options(ZQParam& store, ZQParamCmdLine& declaration, ZQParamFile& userConfig) override
    {
        // The group has no name, so the help page lists it as "demo [zuvor]", without an option
        // word.
        ZQParamValueGroup plain("", "Specify the zuvor to load");
        plain.add_value(ZQParamValue("zuvor", "Name of the zuvor file.", nullptr, false));
        declaration.add_value_group(plain);
        return m_optionsStatus;
    }
    int start() override
    {
        ++m_starts;
        // With no function set, the start succeeds with status 0.
        return m_startStatus ? m_startStatus() : 0;
    }
    std::string machine_name() const override
    {
        ++m_machineAsked;
        return m_machine;
    }

    int m_optionsStatus = 0;
    int m_starts = 0;
    int (*m_startStatus)() = nullptr;
    std::string m_machine = "box";
    // Mutable because machine_name is const; it shows whether a kept host name is asked for again.
    mutable int m_machineAsked = 0;
};

struct CoutCapture {
    // Declared before old, so its buffer exists when the constructor hands it to std::cout.
    std::ostringstream text;
    std::streambuf* old;
    CoutCapture() : old(std::cout.rdbuf(text.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(old); }
    QString str() const { return QString::fromStdString(text.str()); }
};

} // namespace ZQTarvel
