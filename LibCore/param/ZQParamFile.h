#pragma once
// A configuration file: a command-line declaration bound to a text file of
// "name=value" lines. Reading fills the store's set; saving rewrites the file
// with the declared parameters' current values and keeps every other line.
#include "LibCore/param/ZQParamCmdLine.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQParamFile : public ZQParamCmdLine
{
public:
    ZQParamFile(const std::string& fileName, bool userConfig);
    ZQParamFile(const ZQParamFile& other);
    ZQParamFile& operator=(const ZQParamFile& other);
    ~ZQParamFile() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int validate() const override;

    [[nodiscard]] int read(ZQParamSet& set);
    [[nodiscard]] int save();
    bool has_changes() const;
    bool is_user_config() const { return m_userConfig; }
    const std::string& file_name() const { return m_fileName; }

    // Tabs to blanks, ends cut, inner runs of blanks made one.
    static std::string trim_line(const std::string& line);

private:
    std::string m_fileName;
    bool m_userConfig = false;
    int m_readStamp = 0;
};

} // namespace ZQTarvel
