#pragma once
// The element text of a value member type. A type plugs in through its stream
// operators (its stored text form), or by specialising ZQSrlText.
#include "LibObject/object/ZQId.h"

#include <charconv>
#include <istream>
#include <ostream>

namespace ZQTarvel {

template <class T>
struct ZQSrlText {
    static void write(std::ostream& out, const T& value) { out << value; }
    static void read(std::istream& in, T& value) { in >> value; }
};

// Without a set precision a double is written in the shortest form that reads
// back to the same value; the stream's six digits would round money and
// coordinates. Older files in "%g" form read as before.
template <>
struct ZQSrlText<double> {
    static void write(std::ostream& out, double value)
    {
        if (out.flags() & std::ios_base::fixed) {
            out << value;
            return;
        }
        char buffer[64];
        std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.write(buffer, r.ptr - buffer);
    }
    static void read(std::istream& in, double& value) { in >> value; }
};

// Whole numbers, characters and flags are stored in decimal and as the bare
// character whatever the stream's format (value lines are written through a
// stream in its default format; this writes the same without the stream's
// formatting machinery, which costs more than the digits).
template <>
struct ZQSrlText<int> {
    static void write(std::ostream& out, int value)
    {
        char buffer[16];
        std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.write(buffer, r.ptr - buffer);
    }
    static void read(std::istream& in, int& value) { in >> value; }
};

template <>
struct ZQSrlText<char> {
    static void write(std::ostream& out, char value) { out.put(value); }
    static void read(std::istream& in, char& value) { in >> value; }
};

template <>
struct ZQSrlText<bool> {
    static void write(std::ostream& out, bool value) { out.put(value ? '1' : '0'); }
    static void read(std::istream& in, bool& value) { in >> value; }
};

template <>
struct ZQSrlText<ZQId> {
    static void write(std::ostream& out, const ZQId& value) { zq_write_id(out, value); }
    static void read(std::istream& in, ZQId& value) { zq_read_id(in, value); }
};

} // namespace ZQTarvel
