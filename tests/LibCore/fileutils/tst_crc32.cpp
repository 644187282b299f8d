/*
 * Checks the sums of ZQCrc32 against known CRC-32 values, feeding each text in two parts cut at
 * every possible place. Carriage returns must not count, so a text with them has the same sum as
 * the text without.
 */
#include "LibCore/fileutils/ZQCrc32.h"

#include <QtTest/QtTest>
#include <string>

using namespace ZQTarvel;

namespace {
// split must not exceed the size of the text, or the second length would wrap around. At either
// end one of the two parts is empty.
std::uint32_t crc_of(const std::string& text, size_t split)
{
    ZQCrc32 c;
    c.add(text.data(), split);
    c.add(text.data() + split, text.size() - split);
    return c.value();
}
} // namespace

class TestCrc32 : public QObject
{
    Q_OBJECT

private slots:
    void sums_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<uint>("expected");
        QTest::newRow("empty") << QByteArray() << 0u;
        QTest::newRow("check value") << QByteArray("123456789") << 0xCBF43926u;
        QTest::newRow("carriage returns passed over") << QByteArray("12\r345678\r\r9") << 0xCBF43926u;
        QTest::newRow("long text") << QByteArray("The quick brown fox jumps over the lazy dog") << 0x414FA339u;
        QTest::newRow("long text, CR LF") << QByteArray("The quick brown fox\r jumps over the lazy dog\r") << 0x414FA339u;
    }
    void sums()
    {
        QFETCH(QByteArray, text);
        QFETCH(uint, expected);
        // The 12 characters of "12\r345678\r\r9" give 13 cuts, some of them right beside a
        // carriage return, so skipping must not depend on where a part begins.
        const std::string s = text.toStdString();
        // Any split into two parts gives the same sum as the whole.
        for (size_t split = 0; split <= s.size(); ++split)
            QCOMPARE(static_cast<uint>(crc_of(s, split)), expected);
    }
};

QTEST_GUILESS_MAIN(TestCrc32)
#include "tst_crc32.moc"
