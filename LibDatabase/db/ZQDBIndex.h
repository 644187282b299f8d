#pragma once
// The transaction journal of a database: its transactions in id order and the
// number of them at the last save. The journal file is kept by the session
// code.
#include "db/ZQDBTransaction.h"
#include "ptrarray/ZQPtrArray.h"

#include <string>

namespace ZQTarvel {

class ZQDBIndex : public ZQObject
{
public:
    ZQDBIndex();
    // Copies the file name, the transactions and the last save, not the file version.
    ZQDBIndex(const ZQDBIndex& other);
    ZQDBIndex& operator=(const ZQDBIndex& other);
    ~ZQDBIndex() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    // Drops kept entries when asked; empties the name and the list.
    void reset(bool dropEntries);
    int count() const { return m_transaction.count(); }
    ZQDBTransaction* transaction_at(int index) const { return m_transaction.get(index); }
    const std::string& file_name() const { return m_fileName; }
    int last_save() const { return m_lastSave; }
    int file_version() const { return m_fileVersion; }

private:
    std::string m_fileName;
    ZQPtrArray<ZQDBTransaction> m_transaction;
    int m_lastSave = -1;
    int m_fileVersion = 0;
};

} // namespace ZQTarvel
