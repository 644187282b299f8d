#pragma once
// A serialisable member: bound to one member field for the length of a member
// routine, it tells the routine how many elements the member has, how to reset
// it and how to read or write one element as text. It never owns the member.
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"

#include <istream>
#include <ostream>

namespace ZQTarvel {

class ZQSrl
{
public:
    ZQSrl() {}
    virtual ~ZQSrl() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // True: every matching entry is read, not only the first.
    virtual bool is_array() const { return false; }
    virtual int count() const { return 1; }
    // True: nothing is written for the member.
    virtual bool is_empty() const { return false; }
    // True: nothing is written for this element (a hole in an array).
    virtual bool is_empty_at(int index) const { return false; }
    virtual void apply_default() {}
    virtual int clear() { return ZQErrC_ok; }
    virtual int read_element(std::istream& in) { return ZQErrC_ok; }
    virtual int write_element(std::ostream& out, int index) { return ZQErrC_ok; }
};

} // namespace ZQTarvel
