/*
 * Holds a program's description, its command line declaration and its config files, and merges
 * their settings into one set, impl->m_params. set_command_line and add_file must come before
 * parse, which registers the declared parameters, reads the files and then matches the arguments.
 * After that, value and get_system read from the set, while set_system writes to the user config
 * file first and to the set afterwards. A recursive lock covers parsing, these reads and writes,
 * reset and dump. For dump, secret values are masked by name.
 */
#include "LibCore/param/ZQParam.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamErrHandler.h"
#include "LibCore/param/ZQParamFile.h"
#include "LibCore/param/ZQParamSet.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibCore/textstr/ZQText.h"

#include <mutex>
#include <vector>

namespace ZQTarvel {

namespace {

// The length is fixed, so the mask does not show how long the hidden value is.
const char kMasked[] = "********";

// The standard forms' flags are class-wide; each parse answers for its own arguments.
struct ShowFlags : ZQParamCmdLine {
    // The flags are static members reached by deriving from ZQParamCmdLine, so no ShowFlags object
    // is needed. Without this step a help request from an earlier parse could be answered again by
    // a later one.
    static void clear()
    {
        m_showHelpPage = false;
        m_showManPage = false;
        m_showVersion = false;
        m_showTag = false;
        m_showRelease = false;
    }
};

// Removes the handler on every way out of the parse.
struct HandlerScope {
    // Filled by the constructor and needed again by the destructor to remove that same handler.
    ZQErrHandlerScope holder;
    explicit HandlerScope(ZQErrHandler* handler) { error_handler_scope_add(holder, handler); }
    ~HandlerScope() { error_handler_scope_remove(holder); }
};

// Relies on the build date ending in a four-digit year. A text of fewer than four characters gives
// an empty year.
std::string copyright_year(const std::string& buildDate)
{
    return buildDate.size() > 3 ? buildDate.substr(buildDate.size() - 4) : std::string();
}

} // namespace

struct ZQParam::Impl {
    int m_argc = 0;
    // Borrowed from the caller and read again by parse and dump, so the array must outlive this
    // object or its next reset.
    char** m_argv = nullptr;
    // Ends in a separator once set_executable has run, so a file name can be appended directly.
    std::string m_exePath;
    std::string m_programName;
    std::string m_programVersion;
    std::string m_programDesc;
    std::string m_programVendor;
    std::string m_programAuthors;
    std::string m_buildDate;
    std::string m_releaseTag;
    std::string m_buildTag;
    std::string m_manPage;
    ZQParamCmdLine m_cmdLine;
    // The order counts: parse reads the files in the order they were added, and user_config_file
    // takes the first that fits.
    ZQPtrArray<ZQParamFile> m_configFile;
    ZQParamSet m_params;
    // Settings are read from worker threads too; a save may show a dialog that reads them again.
    mutable std::recursive_mutex m_lock;
};

ZQParam::ZQParam() : impl(new Impl)
{
    reset();
}

ZQParam::ZQParam(int argc, char** argv, const std::string& programName, const std::string& version,
                 const std::string& description, const std::string& vendor, const std::string& authors,
                 const std::string& buildDate, const std::string& releaseTag, const std::string& buildTag)
    : impl(new Impl)
{
    // Must come first, as it would wipe whatever was assigned before it.
    reset();
    impl->m_argc = argc;
    impl->m_argv = argv;
    if (argc > 0 && argv && argv[0])
        set_executable(argv[0]);
    // A given name replaces the one that set_executable took from argv[0]; an empty one leaves
    // that in place.
    if (!programName.empty())
        impl->m_programName = programName;
    // Replaces the "1.0" from reset even when the given version is empty.
    impl->m_programVersion = version;
    impl->m_programDesc = description;
    impl->m_programVendor = vendor;
    impl->m_programAuthors = authors;
    impl->m_buildDate = buildDate;
    impl->m_releaseTag = releaseTag;
    impl->m_buildTag = buildTag;
}

ZQParam::~ZQParam() {}

void ZQParam::reset()
{
    std::lock_guard<std::recursive_mutex> lock(impl->m_lock);
    impl->m_argc = 0;
    impl->m_argv = nullptr;
    impl->m_exePath.clear();
    impl->m_programName.clear();
    impl->m_programVersion = "1.0";
    impl->m_programDesc.clear();
    impl->m_programVendor.clear();
    impl->m_programAuthors.clear();
    impl->m_buildDate.clear();
    impl->m_releaseTag.clear();
    impl->m_buildTag.clear();
    impl->m_manPage.clear();
    impl->m_cmdLine.reset();
    impl->m_configFile.clear();
    impl->m_params.clear();
}

// Splits a path into folder and program name: "/opt/app/tool.exe" gives "/opt/app/" and "tool". A
// bare "tool" gives "./" and "tool". Both kinds of slash count as separators.
void ZQParam::set_executable(const std::string& text)
{
    const size_t sep = text.find_last_of("/\\");
    impl->m_exePath = sep == std::string::npos ? std::string() : text.substr(0, sep + 1);
    if (impl->m_exePath.empty())
        impl->m_exePath = "./";
    // A name that is already set stays, so a second call changes only the path until reset clears
    // the name.
    if (!impl->m_programName.empty())
        return;
    std::string name = sep == std::string::npos ? text : text.substr(sep + 1);
    const size_t exe = name.find(".exe");
    if (name.size() >= 4 && exe != std::string::npos)
        name.erase(exe);
    impl->m_programName = name;
}

void ZQParam::set_command_line(const ZQParamCmdLine& declaration)
{
    // Replaces the earlier declaration as a whole; nothing is merged.
    impl->m_cmdLine = declaration;
}

void ZQParam::add_file(const ZQParamFile& file)
{
    // A copy is stored, so later changes to the caller's object have no effect here.
    impl->m_configFile.add(new ZQParamFile(file));
}

// Only builds the path. The file takes part in parsing or saving once it has been passed to
// add_file.
std::string ZQParam::user_config_path() const
{
    return ZQApplication::instance()->config_dir() + "/" + impl->m_programName + ".cfg";
}

// Null when no user config file was added; set_system reports that as an error. The file stays in
// impl->m_configFile, so callers must not delete it.
ZQParamFile* ZQParam::user_config_file() const
{
    for (ZQParamFile* f : impl->m_configFile)
        if (f->is_user_config())
            return f;
    return nullptr;
}

// parse runs this before it registers anything in impl->m_params.
int ZQParam::validate() const
{
    ZQ_TRY
    {
        ZQ_PARAM_CHECK(impl->m_cmdLine.validate());
        for (const ZQParamFile* f : impl->m_configFile)
            ZQ_PARAM_CHECK(f->validate());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

// Declarations from the files and the command line are all registered before the first file is
// read, so each file meets the full set of parameters. The arguments are matched after the files.
// A null stream is allowed and turns off the help, version and similar pages.
int ZQParam::parse(std::ostream* stream)
{
    std::lock_guard<std::recursive_mutex> lock(impl->m_lock);
    std::ostringstream usage;
    // The handler takes the usage text when it is built, so the text has to be written first. The
    // handler in turn must be in place before validate, so that it covers errors from every step
    // below.
    impl->m_cmdLine.write_usage(impl->m_programName, usage);
    HandlerScope scope(new ZQParamErrHandler(
        usage.str(), stream, ZQHandlerUse::Immediate | ZQHandlerUse::Delayed | ZQHandlerUse::ManageDeletion));

    ZQ_TRY
    {
        ZQ_PARAM_CHECK(validate());
        for (ZQParamFile* f : impl->m_configFile)
            f->add_to_sets(impl->m_params);
        impl->m_cmdLine.add_to_sets(impl->m_params);
        for (ZQParamFile* f : impl->m_configFile)
            ZQ_PARAM_CHECK(f->read(impl->m_params));

        std::vector<std::string> arguments;
        for (int i = 1; i < impl->m_argc && impl->m_argv; ++i) {
            // Entry 0 is the executable, hence the start at 1. A null entry is skipped because a
            // std::string cannot be built from it.
            if (!impl->m_argv[i])
                continue;
            const std::string argument = impl->m_argv[i];
            // Dropped here so that match does not see it; the arguments after it are kept.
            if (argument != "-extra-args")
                arguments.push_back(argument);
        }
        ShowFlags::clear();
        ZQ_PARAM_CHECK(impl->m_cmdLine.match(arguments, impl->m_params));
    }
    ZQ_CATCH_RETHROW
    impl->m_params.publish();

    // Without a stream a request for a page goes unanswered and the result is the ordinary ok.
    if (!stream)
        return ZQErrC_ok;
    // One page at most is written, the first that applies in this order: with both help and
    // version asked for, only help appears.
    if (ZQParamCmdLine::show_man_page())
        write_man_page(*stream);
    else if (ZQParamCmdLine::show_help_page())
        impl->m_cmdLine.write_usage(impl->m_programName, *stream);
    else if (ZQParamCmdLine::show_version())
        write_version(*stream);
    else if (ZQParamCmdLine::show_tag())
        *stream << impl->m_buildTag << "\n";
    else if (ZQParamCmdLine::show_release())
        *stream << impl->m_releaseTag << "\n";
    else
        return ZQErrC_ok;
    stream->flush();
    // Differs from ZQErrC_ok so that the caller can tell a page was written in answer to the
    // arguments.
    return ZQErrC_okShutdown;
}

// defaultValue is the answer when the system parameter itself is not in the set; otherwise the
// result of get_tagged is returned.
std::string ZQParam::get_system(const std::string& key, const std::string& defaultValue)
{
    std::lock_guard<std::recursive_mutex> lock(impl->m_lock);
    if (const ZQParamBase* system = impl->m_params.find(ZQParamCmdLine::SystemName))
        return system->get_tagged(key);
    return defaultValue;
}

// Checks the key and value, stores them in the user config file, saves it, and only then changes
// impl->m_params. A failed save returns before the set is touched, so get_system goes on giving
// the earlier value.
int ZQParam::set_system(const std::string& key, const std::string& value)
{
    std::lock_guard<std::recursive_mutex> lock(impl->m_lock);
    ZQParamFile* file = user_config_file();
    if (!file)
        return error_report_serious(ZQErrC_FileNotExist, ZQ_HERE, "No user config file set.");
    // One setting is one line of the file: a line end or an "=" in the key would break it.
    // The value is never named in the message: it may be private.
    if (key.empty() || key.find_first_of("=\r\n") != std::string::npos)
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "Invalid setting name \"%s\".",
                                    text_replace_all(text_replace_all(key, "\n", "\\n"), "\r", "\\r").c_str());
    // An "=" is accepted in the value, unlike in the key; only a line end is refused.
    if (value.find_first_of("\r\n") != std::string::npos)
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE,
                                    "The value of the setting %s holds a line end.", key.c_str());

    ZQ_CHECK(file->set_tagged(ZQParamCmdLine::SystemName, key, value));
    // Setting a value that leaves the file unchanged costs no write.
    if (file->has_changes()) {
        const int saved = file->save();
        if (error_is_failure(saved)) {
            // Shown here, as callers that keep a setting for convenience drop
            // the status; the failure is still answered to those that test it.
            const int status = error_add_context(ZQ_HERE);
            (void)error_show(status, ZQSevFatal);
            // Falls back to the status of the save, so the failure is still returned if adding
            // context gave a status that is not one.
            return error_is_failure(status) ? status : saved;
        }
    }
    ZQParamBase* system = impl->m_params.find(ZQParamCmdLine::SystemName);
    if (!system)
        return error_report_serious(ZQErrC_ParamMissing, ZQ_HERE, "Could not get the system parameters.");
    // The system parameter was found just above.
    (void)system->set_tagged(key, value);
    // Stored under the key itself as well, with "User" as its source, besides the tagged entry in
    // the system parameter.
    impl->m_params.set_value(key, value, "User");
    return ZQErrC_ok;
}

// An unknown name gives an empty string, which callers cannot tell from a parameter whose value is
// empty.
std::string ZQParam::value(const std::string& name, int index) const
{
    std::lock_guard<std::recursive_mutex> lock(impl->m_lock);
    const ZQParamBase* p = impl->m_params.find(name);
    return p ? p->value_at(index) : std::string();
}

void ZQParam::write_man_page(std::ostream& stream) const
{
    stream << "NAME\n";
    stream << "        " << impl->m_programName << " - " << impl->m_programDesc << "\n";
    stream << "\n";
    stream << "SYNOPSIS\n";
    // The same text that parse hands to its error handler, so the synopsis and the error output
    // agree.
    impl->m_cmdLine.write_usage(impl->m_programName, stream);
    stream << "\n";
    stream << "DESCRIPTION\n";
    stream << "\n";
    stream << impl->m_manPage << "\n";
    stream << "FILES\n";
    stream << "\n";
    for (const ZQParamFile* f : impl->m_configFile)
        stream << "    " << f->file_name() << "\n";
    stream << "\n";
    stream << "AUTHORS\n";
    stream << "        " << impl->m_programAuthors << "\n";
    stream << "\n";
    stream << "COPYRIGHT\n";
    stream << "        Copyright (c) " << copyright_year(impl->m_buildDate) << " " << impl->m_programVendor << "\n";
    stream << "\n";
    stream << impl->m_programName << "  " << impl->m_programVersion << " (" << impl->m_buildTag << ") "
           << impl->m_buildDate << "\n";
}

void ZQParam::write_version(std::ostream& stream) const
{
    stream << impl->m_programName << " " << impl->m_programVersion << "\n";
    stream << "\n";
    stream << "  Build Tag:  " << impl->m_buildTag << "\n";
    stream << "  Build Date: " << impl->m_buildDate << "\n";
    stream << "\n";
    stream << "Copyright (c) " << copyright_year(impl->m_buildDate) << " " << impl->m_programVendor << "\n";
    stream << "\n";
    stream << "Written by " << impl->m_programAuthors << "\n";
}

const std::string& ZQParam::exe_path() const
{
    return impl->m_exePath;
}

const std::string& ZQParam::program_name() const
{
    return impl->m_programName;
}

// Refers to the live set, not a copy: later calls of parse, set_system or reset show through it.
const ZQParamSet& ZQParam::params() const
{
    return impl->m_params;
}

int ZQParam::file_count() const
{
    return impl->m_configFile.count();
}

// A name counts when it contains one of the words, whatever the case: "ApiKey" matches, and so
// does "keyboard".
bool ZQParam::is_secret_name(const std::string& name)
{
    static const char* const words[] = {"token", "password", "passwd", "secret", "key", "credential"};
    for (const char* w : words)
        if (text_contains_nocase(w, name) >= 0)
            return true;
    return false;
}

// Changes the parameter in place. A secret parameter name hides each of its values; otherwise, in
// a parameter with multiple values, only entries with a secret tag are hidden, so "token=abc"
// becomes "token=********" and "size=3" stays.
void ZQParam::mask_secrets(ZQParamBase& param)
{
    const bool whole = is_secret_name(param.name());
    std::vector<std::string> values;
    bool changed = false;
    for (int i = 0; i < param.value_count(); ++i) {
        std::string v = param.value_at(i);
        std::string tag, rest;
        ZQParamBase::split_tagged(v, tag, rest);
        // Empty values stay empty, so the output still shows that nothing was set.
        if (whole && !v.empty()) {
            v = kMasked;
            changed = true;
        } else if (param.is_multiple() && !tag.empty() && is_secret_name(tag)) {
            v = tag + "=" + kMasked;
            changed = true;
        }
        values.push_back(v);
    }
    if (!changed)
        return;
    // Fetched before the values are cleared, because they are put back under it. All of them then
    // carry this one source.
    const std::string source = param.latest_source();
    param.clear_values();
    for (const std::string& v : values)
        param.set_value(v, source);
}

void ZQParam::mask_secrets(ZQParamSet& set)
{
    for (int i = 0; i < set.count(); ++i)
        mask_secrets(*set.param_at(i));
}

// Besides the declaration's own parameters, this walks the options and positional parameters of
// each value group, so secrets held there are masked too.
void ZQParam::mask_secrets(ZQParamCmdLine& declaration)
{
    mask_secrets(declaration.params());
    for (int f = 0; f < declaration.value_group_count(); ++f) {
        ZQParamValueGroup* form = declaration.value_group_at(f);
        for (int g = 0; g < form->option_group_count(); ++g) {
            ZQParamOptionGroup* group = form->option_group_at(g);
            for (int o = 0; o < group->option_count(); ++o)
                mask_secrets(*group->option_at(o));
        }
        for (int v = 0; v < form->positional_count(); ++v)
            mask_secrets(*form->positional_at(v));
    }
}

std::ostream& ZQParam::dump(std::ostream& stream, int indent) const
{
    std::lock_guard<std::recursive_mutex> lock(impl->m_lock);
    ZQDump d("ZQParam", stream, indent);
    d.add_value("impl->m_argc", impl->m_argc);
    // An argument after "--System" may carry a private setting.
    bool afterSystem = false;
    for (int i = 0; i < impl->m_argc && impl->m_argv; ++i) {
        std::string arg = impl->m_argv[i] ? impl->m_argv[i] : "";
        std::string tag, rest;
        ZQParamBase::split_tagged(arg, tag, rest);
        // Tests the flag left by the previous argument: in "--System token=abc" the second
        // argument is shown as "token=********".
        if (afterSystem && is_secret_name(tag))
            arg = tag + "=" + kMasked;
        // Set after the test above, so it applies to the next argument and not to "--System"
        // itself.
        afterSystem = arg == "--System";
        d.add("impl->m_argv", arg, i);
    }
    d.add("impl->m_exePath", impl->m_exePath);
    d.add("impl->m_programName", impl->m_programName);
    d.add("impl->m_programVersion", impl->m_programVersion);
    d.add("impl->m_programDesc", impl->m_programDesc);
    d.add("impl->m_programVendor", impl->m_programVendor);
    d.add("impl->m_programAuthors", impl->m_programAuthors);
    d.add("impl->m_buildDate", impl->m_buildDate);
    d.add("impl->m_releaseTag", impl->m_releaseTag);
    d.add("impl->m_buildTag", impl->m_buildTag);
    d.add("impl->m_manPage", impl->m_manPage);
    for (int i = 0; i < impl->m_configFile.count(); ++i)
        d.add("impl->m_configFile", zq_dump_object(*impl->m_configFile.get(i)), i);
    // mask_secrets rewrites what it is given, so it works on a set built for this output; masking
    // the live one would lose the settings.
    ZQParamSet shown(impl->m_params);
    mask_secrets(shown);
    d.add("impl->m_params", zq_dump_object(shown));
    return stream;
}

} // namespace ZQTarvel
