#pragma once
// While one lives, the reports its thread makes stay on that thread's stack
// and reach no handler and no stream: for a thread that only tries work which
// is done again, in order, where it fails (the extra readers of a load), so
// that a report is made once, by the work that counts.
namespace ZQTarvel {

class ZQQuietReports
{
public:
    ZQQuietReports();
    ~ZQQuietReports();
    ZQQuietReports(const ZQQuietReports&) = delete;
    ZQQuietReports& operator=(const ZQQuietReports&) = delete;

    // The calling thread's reports are held back.
    static bool active();

private:
    bool m_was;
};

} // namespace ZQTarvel
