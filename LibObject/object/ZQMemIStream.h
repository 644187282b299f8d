#pragma once
// An input stream over bytes held elsewhere: reading a held text needs no copy.
// The bytes must outlive the stream. Numbers read in the "C" locale.
#include <istream>
#include <streambuf>
#include <string>

namespace ZQTarvel {

class ZQMemIStream : public std::istream
{
public:
    ZQMemIStream();
    ZQMemIStream(const char* data, std::size_t size);
    explicit ZQMemIStream(const std::string& text);
    ZQMemIStream(const ZQMemIStream&) = delete;
    ZQMemIStream& operator=(const ZQMemIStream&) = delete;
    ~ZQMemIStream() override;

    // Points the stream at other bytes and resets its state and format.
    void reset(const char* data, std::size_t size);
    void reset(const std::string& text) { reset(text.data(), text.size()); }

    std::ostream& dump(std::ostream& stream, int indent) const;

private:
    class Buffer : public std::streambuf
    {
    public:
        void set(const char* data, std::size_t size);

    protected:
        pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
        pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    };
    Buffer m_buffer;
};

} // namespace ZQTarvel
