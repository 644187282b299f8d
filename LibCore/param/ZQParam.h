#pragma once
// The parameter store: the command-line declaration, the configuration files
// and the current value of every declared parameter. It also keeps the user
// settings ("System" values), saved to the per-user configuration file at once.
#include "LibCore/ptrarray/ZQSingleton.h"

#include <memory>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQParamBase;
class ZQParamCmdLine;
class ZQParamFile;
class ZQParamSet;

class ZQParam : public ZQSingleton<ZQParam>
{
public:
    ZQParam();
    ZQParam(int argc, char** argv, const std::string& programName, const std::string& version,
            const std::string& description, const std::string& vendor, const std::string& authors,
            const std::string& buildDate, const std::string& releaseTag, const std::string& buildTag);
    ~ZQParam() override;
    ZQParam(const ZQParam&) = delete;
    ZQParam& operator=(const ZQParam&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void reset();
    void set_executable(const std::string& firstArgument);
    void set_command_line(const ZQParamCmdLine& declaration);
    void add_file(const ZQParamFile& file);

    std::string user_config_path() const;
    ZQParamFile* user_config_file() const;

    [[nodiscard]] int validate() const;
    // ZQErrC_okShutdown when a help, manual, version, tag or release text was written.
    [[nodiscard]] int parse(std::ostream* stream);

    // The default only while no parse has made the "System" parameter.
    std::string get_system(const std::string& key, const std::string& defaultValue);
    // Stores the value and rewrites the user configuration file at once.
    [[nodiscard]] int set_system(const std::string& key, const std::string& value);
    std::string value(const std::string& name, int index = 0) const;

    void write_man_page(std::ostream& stream) const;
    void write_version(std::ostream& stream) const;

    const std::string& exe_path() const;
    const std::string& program_name() const;
    const ZQParamSet& params() const;
    int file_count() const;

    // Names of settings whose values never appear in a dump or a log.
    static bool is_secret_name(const std::string& name);
    static void mask_secrets(ZQParamBase& param);
    static void mask_secrets(ZQParamSet& set);
    static void mask_secrets(ZQParamCmdLine& declaration);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace ZQTarvel
