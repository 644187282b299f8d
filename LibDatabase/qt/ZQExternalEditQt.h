#pragma once
// The external edit of a stored text: the text goes to a temporary file of
// its own (owner-only, in the user's cache folder), the program named by
// "Editor" runs on it (no shell: the command's words, then the path) while
// the dialog that asked takes no input, and what the program left comes back,
// read with a size cap and with a line end after every line. The spec, query
// and script editors share it.
#include <cstdint>
#include <string>

class QWidget;

namespace ZQTarvel {

class ZQDatabase;

class ZQExternalEditQt
{
public:
    // Bytes read back at most: a definition text or a script is small.
    static const std::int64_t ReadLimit;

    // The first value of "Editor"; empty: no external editor is offered.
    static std::string editor_command();
    // The data file's name, ".editSpec." and the object's id, in the user's
    // cache folder.
    static std::string edit_file_path(const ZQDatabase& database, int objectId);

    // Runs the editor on the text. ZQErrC_ok with the result set to what came
    // back; otherwise a pending user report ("Could not create the file %s",
    // "Could not read the file %s") and the result left as it was. The file
    // is gone afterwards either way. The dialog may be closed by the time
    // this returns: callers hold a QPointer to it.
    [[nodiscard]] int run(QWidget& dialog, const ZQDatabase& database, int objectId, const std::string& text,
                          std::string& result);
    // While the editor runs the dialog takes no input and must not close.
    bool running() const { return m_running; }

private:
    bool m_running = false;
};

} // namespace ZQTarvel
