/*
 * Diverts the error reports into the capture's own text and, when it ends, sets fixed streams
 * again.
 */
#include "tests/support/ZQTestSupport.h"

#include <iostream>

namespace ZQTarvel {

ZQErrorCapture::ZQErrorCapture()
{
    ZQError::instance()->clear();
    ZQError::instance()->set_stream(&m_out, 5);
}

ZQErrorCapture::~ZQErrorCapture()
{
    ZQError* err = ZQError::instance();
    err->clear();
    err->set_stream(nullptr, ZQSevOutcome);
    // Severities 1 to 4 go to std::cerr, whatever stream they had before the capture.
    for (int i = 1; i < 5; ++i)
        err->set_stream(&std::cerr, i);
}

} // namespace ZQTarvel
