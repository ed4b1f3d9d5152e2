/*
 * Keeps one settings object for the process and answers queries from its maps. The value getters
 * call load, which checks the header and then parses the whole document: elements with text become
 * named values, while the paths and directories elements fill the folder maps through the same
 * setters that callers use. The folder queries and file searches load nothing, so they see what an
 * earlier load or setter left. Macros are replaced in the stored texts, when a list is stored and
 * again when a macro is set, so look-ups do no expansion themselves.
 */
#include "geo2/items/settings/geodetic_settings.h"

#include "core/encoding/utf_conversion.h"
#include "core/text/StringFunctions.h"
#include "core/xml/dom.h"
#include "core/xml/reader.h"
#include "geo2/items/bases/geo_error.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

namespace Vek::geo2::settings
{
namespace
{
namespace fs = std::filesystem;

// Values, roles, version and date belong to the loaded file and go with clear(); directories and
// macros outlive it. The maps are ordered by key, which is what makes the searches try roles and
// kinds in ascending enum order.
struct state
{
    fs::path file = "settings.xml";
    bool loaded = false;
    // The modification time of a file that failed to load, so that it is not read again unchanged.
    std::optional<fs::file_time_type> failed_version;
    std::string version;
    std::string date;
    std::map<std::string, std::u16string> values;
    std::map<path_role, std::u16string> roles;
    std::map<folder_kind, std::u16string> directories;
    std::map<std::u16string, std::u16string> macros;
};

state& current()
{
    // Built on the first call, so it exists even for a caller that runs during static
    // initialisation.
    static state settings_state;
    return settings_state;
}

// The position is the enum value: the name functions index with the cast enum and cast the index
// back, so the entries must stay in the order of path_role.
constexpr std::array<const char*, 7> role_names = {"unspecified", "project", "support", "public",
                                                   "settings",    "program", "app_data"};
constexpr std::array<const char*, 5> kind_names = {"none", "geoid", "shift", "nadcon", "setup"};

bool is_unresolved(const std::u16string& text)
{
    // Just the first and last characters count: "$A$" is unresolved, "$A$/geoid/" is not, and a
    // lone "$" is.
    return !text.empty() && text.front() == u'$' && text.back() == u'$';
}

bool is_usable(const std::u16string& text)
{
    return !text.empty() && !is_unresolved(text);
}

std::u16string normalised(const std::u16string& text)
{
    return text.empty() ? text : ToSlashPathW(text, true);
}

fs::path to_path(const std::u16string& text)
{
    return fs::path(wide_to_utf8(text));
}

template <class key> void expand_all(std::map<key, std::u16string>& texts)
{
    for (auto& [name, text] : texts)
        text = expand_macros(text);
}

template <class key>
void store_all(std::map<key, std::u16string>& texts, const std::vector<std::pair<key, std::u16string>>& list)
{
    texts.clear();
    // A bare macro name is kept as it is, because the final slash that normalising adds would hide
    // its closing "$" from is_unresolved. When a key is repeated, the last text stays.
    for (const auto& [name, text] : list)
        texts[name] = is_unresolved(text) ? text : normalised(text);
    expand_all(texts);
}

template <class key>
std::vector<std::pair<key, std::u16string>> usable(const std::map<key, std::u16string>& texts)
{
    std::vector<std::pair<key, std::u16string>> list;
    for (const auto& [name, text] : texts)
        if (is_usable(text))
            list.emplace_back(name, text);
    return list;
}

template <class key> void remove_unusable(std::map<key, std::u16string>& texts)
{
    std::erase_if(texts, [](const auto& entry) { return !is_usable(entry.second); });
}

// The text of an element: its direct character data, which the tree keeps without whitespace-only runs.
std::string element_text(const xml::dom& tree, xml::dom::vertex_descriptor element)
{
    std::string text;
    // Text inside nested elements is left out, so an element that holds only elements yields an
    // empty string; read_body recognises its folder lists by that.
    for (const auto child : boost::make_iterator_range(boost::adjacent_vertices(element, tree)))
        if (const auto* data = boost::get<xml::dom::text>(&tree[child]))
            text += data->text;
    return text;
}

std::vector<std::pair<std::string, std::u16string>> child_texts(const xml::dom& tree,
                                                                xml::dom::vertex_descriptor parent)
{
    std::vector<std::pair<std::string, std::u16string>> children;
    for (const auto child : boost::make_iterator_range(boost::adjacent_vertices(parent, tree)))
        if (const auto* content = boost::get<xml::dom::element>(&tree[child]))
            children.emplace_back(content->name, utf8_to_wide(element_text(tree, child)));
    return children;
}

std::optional<xml::dom::vertex_descriptor> document_element(const xml::dom& tree)
{
    for (const auto vertex : boost::make_iterator_range(boost::vertices(tree)))
        if (boost::get<xml::dom::element>(&tree[vertex]))
            return vertex;
    return std::nullopt;
}

// Reads on to the geo_settings element without building a tree, so a file of another kind is
// turned down early. A missing or empty version or date counts as failure, as does an exception
// while reading.
bool read_header(state& s)
{
    try
    {
        std::ifstream in(s.file, std::ios::binary);
        xml::reader reader(in);
        if (!reader.skip_to_element("geo_settings"))
            return false;
        return reader.attribute_text("version", s.version) && !s.version.empty() &&
               reader.attribute_text("date", s.date) && !s.date.empty();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void read_body(state& s)
{
    // Opened afresh, since read_header consumed part of the file through a stream of its own.
    std::ifstream in(s.file, std::ios::binary);
    xml::reader reader(in);
    const xml::dom tree(reader);
    const auto root = document_element(tree);
    if (!root)
        return;
    // try_emplace keeps the first of several elements with the same name. The map is then walked
    // in name order, so directories is applied before paths whatever their order in the file.
    std::map<std::string, std::string> first_texts;
    for (const auto child : boost::make_iterator_range(boost::adjacent_vertices(*root, tree)))
        if (const auto* content = boost::get<xml::dom::element>(&tree[child]))
            first_texts.try_emplace(content->name, element_text(tree, child));
    for (const auto& [name, text] : first_texts)
    {
        // An element with text of its own becomes a named value, even one called paths; only
        // textless elements are considered as folder lists.
        if (!text.empty())
        {
            s.values[name] = utf8_to_wide(text);
            continue;
        }
        if (name != "paths" && name != "directories")
            continue;
        const auto children = child_texts(tree, *tree.find_child(*root, name));
        if (name == "paths")
        {
            role_paths list;
            // Child names outside the table all map to role 0, so they share one entry, in which
            // the last text stays.
            for (const auto& [child, child_text] : children)
                list.emplace_back(path_role_from_name(child), child_text);
            set_paths(list);
        }
        else
        {
            kind_directories list;
            for (const auto& [child, child_text] : children)
                list.emplace_back(folder_kind_from_name(child), child_text);
            set_directories(list);
        }
    }
}

// A time that cannot be read gives nullopt instead of an exception, so load can call this from its
// handler. Stored as failed_version, nullopt does not block another attempt.
std::optional<fs::file_time_type> modified(const fs::path& file)
{
    std::error_code error;
    const auto time = fs::last_write_time(file, error);
    return error ? std::nullopt : std::optional(time);
}

// A decimal number at the start of the text, after blanks; nullopt when there is none.
template <class number> std::optional<number> leading_number(const std::u16string& text)
{
    std::string digits = wide_to_utf8(text);
    size_t start = digits.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return std::nullopt;
    // from_chars accepts a minus but not a plus, so a plus is stepped over by hand. What follows
    // the number is ignored: "12.5 m" gives 12.5 as a double and 12 as an int32_t. A number
    // outside the type's range is an error and gives nullopt.
    if (digits[start] == '+')
        ++start;
    number result{};
    const auto [end, error] = std::from_chars(digits.data() + start, digits.data() + digits.size(), result);
    if (error != std::errc() || end == digits.data() + start)
        return std::nullopt;
    return result;
}
} // namespace

bool init(const fs::path& file)
{
    state& s = current();
    if (file != s.file)
        s.file = file;
    // Without this, a file that failed before would stay refused by load until its modification
    // time changed, even after an explicit init.
    s.failed_version.reset();
    if (!path_exists(file))
        throw geo_error("settings::init - Cannot find geodetic settings file: '" + file.string() + "'");
    clear();
    return true;
}

bool init(const fs::path& folder, const fs::path& file_name)
{
    return init(join(folder, file_name));
}

bool load()
{
    state& s = current();
    try
    {
        // The test sits inside the try because path_exists throws on errors other than not-found.
        // A missing file records no failed_version, so the next call looks for it again.
        if (s.loaded || s.file.empty() || !path_exists(s.file))
            return s.loaded;
        // Taken before reading, so a file rewritten while its header is being checked shows a
        // different time at the next call and gets another attempt.
        const auto version = modified(s.file);
        if (s.failed_version && version == s.failed_version)
            return false;
        // This also drops values and role paths set by hand before the file was read, so call load
        // before set_value or set_path if their entries are to remain.
        clear();
        if (read_header(s))
        {
            read_body(s);
            s.loaded = true;
            s.failed_version.reset();
            return true;
        }
        s.failed_version = version;
    }
    catch (const std::exception&)
    {
        // A file that breaks off, or holds text that is not UTF-8, is not half applied.
        clear();
        s.failed_version = modified(s.file);
    }
    return false;
}

void clear()
{
    state& s = current();
    // With the flag down, the next value getter reads the file again. failed_version is left
    // alone, so clearing alone does not bring a second attempt at an unchanged bad file; init
    // does.
    s.loaded = false;
    s.version.clear();
    s.date.clear();
    s.values.clear();
    s.roles.clear();
}

std::u16string value(const std::string& name)
{
    // The result can be ignored: after a failed load the look-up finds nothing and the caller gets
    // an empty text, the same as for an unknown name.
    load();
    const auto& values = current().values;
    const auto found = values.find(name);
    return found == values.end() ? std::u16string() : found->second;
}

std::string value_utf8(const std::string& name)
{
    return wide_to_utf8(value(name));
}

std::u16string value_or(const std::string& name, const std::u16string& fallback)
{
    const std::u16string text = value(name);
    return text.empty() ? fallback : text;
}

std::string get_string(const std::string& name, const std::string& fallback)
{
    const std::u16string text = value(name);
    return text.empty() ? fallback : wide_to_utf8(text);
}

int32_t get_int(const std::string& name, int32_t fallback)
{
    // A stored "0" is a number and wins over the fallback, which stands in for missing,
    // non-numeric or out-of-range text.
    return leading_number<int32_t>(value(name)).value_or(fallback);
}

double get_double(const std::string& name, double fallback)
{
    return leading_number<double>(value(name)).value_or(fallback);
}

void set_value(const std::string& name, const std::u16string& text)
{
    current().values[name] = text;
}

void set_macro(const std::u16string& name, const std::u16string& value_text)
{
    if (name.empty() || name.front() != u'$' || name.back() != u'$')
        return;
    std::u16string stored = value_text;
    if (!stored.empty())
    {
        // At most one trailing separator comes off before the slash goes on: "/data", "/data/" and
        // "/data\" all become "/data/". An empty value stays empty, and expansion then simply
        // removes the macro name.
        if (stored.back() == u'/' || stored.back() == u'\\')
            stored.pop_back();
        stored += u'/';
    }
    state& s = current();
    s.macros[name] = stored;
    // Texts stored earlier may still hold this name. Those already expanded no longer do, so
    // giving a macro a second value leaves them with the first.
    expand_all(s.roles);
    expand_all(s.directories);
}

std::u16string expand_macros(const std::u16string& text)
{
    std::u16string expanded = text;
    // One pass in name order: if "$A$" stands for "$B$/", the later "$B$" is still replaced, but
    // if "$B$" stands for "$A$/", the inserted "$A$" remains.
    for (const auto& [name, replacement] : current().macros)
    {
        for (size_t at = expanded.find(name); at != std::u16string::npos;
             at = expanded.find(name, at + replacement.size()))
            expanded.replace(at, name.size(), replacement);
    }
    return expanded;
}

std::u16string role_path(path_role role)
{
    // Unlike value, this does not load the file, so roles from a settings file not yet read are
    // absent.
    const auto& roles = current().roles;
    const auto found = roles.find(role);
    return role == path_role::unspecified || found == roles.end() ? std::u16string() : found->second;
}

void set_path(path_role role, const std::u16string& text)
{
    if (role != path_role::unspecified)
        current().roles[role] = normalised(text);
}

void set_paths(const role_paths& list)
{
    store_all(current().roles, list);
}

role_paths paths()
{
    return usable(current().roles);
}

// A removed entry cannot be revived by a later set_macro, so define the macros first.
void remove_unresolved_paths()
{
    remove_unusable(current().roles);
}

std::u16string directory(folder_kind kind)
{
    const auto& directories = current().directories;
    const auto found = directories.find(kind);
    return kind == folder_kind::none || found == directories.end() ? std::u16string() : found->second;
}

void set_directory(folder_kind kind, const std::u16string& text)
{
    if (kind != folder_kind::none)
        current().directories[kind] = normalised(text);
}

void set_directories(const kind_directories& list)
{
    store_all(current().directories, list);
}

kind_directories directories()
{
    return usable(current().directories);
}

void remove_unresolved_directories()
{
    remove_unusable(current().directories);
}

std::string path_role_name(path_role role)
{
    // A negative value wraps to a huge index in the cast, so the one bound test catches it as well
    // and the first name is returned.
    const auto index = static_cast<size_t>(role);
    return index < role_names.size() ? role_names[index] : role_names[0];
}

std::string folder_kind_name(folder_kind kind)
{
    const auto index = static_cast<size_t>(kind);
    return index < kind_names.size() ? kind_names[index] : kind_names[0];
}

path_role path_role_from_name(const std::string& name)
{
    for (size_t i = 0; i < role_names.size(); ++i)
        if (name == role_names[i])
            return static_cast<path_role>(i);
    return path_role::unspecified;
}

folder_kind folder_kind_from_name(const std::string& name)
{
    // The comparison is exact, so "Geoid" gives none.
    for (size_t i = 0; i < kind_names.size(); ++i)
        if (name == kind_names[i])
            return static_cast<folder_kind>(i);
    return folder_kind::none;
}

fs::path data_directory(path_role role, folder_kind kind)
{
    const state& s = current();
    const auto folder = s.roles.find(role);
    if (folder == s.roles.end() || folder->second.empty())
        return {};
    if (kind == folder_kind::none)
        return to_path(folder->second);
    // A kind with no entry gives an empty path, whereas an entry with empty text gives the role's
    // folder itself.
    const auto sub = s.directories.find(kind);
    if (sub == s.directories.end())
        return {};
    return join(to_path(folder->second), to_path(sub->second));
}

fs::path file_path(const fs::path& file_name, path_role role, folder_kind kind)
{
    // When data_directory comes back empty, join returns the file name unchanged, which is then
    // relative to the current directory.
    return join(data_directory(role, kind), file_name);
}

std::vector<fs::path> data_directories(folder_kind kind)
{
    const state& s = current();
    const auto sub = s.directories.find(kind);
    if (sub == s.directories.end())
        return {};
    std::vector<fs::path> found;
    for (const auto& [role, text] : s.roles)
    {
        if (!is_usable(text))
            continue;
        const fs::path candidate = join(to_path(text), to_path(sub->second));
        if (path_exists(candidate))
            found.push_back(candidate);
    }
    return found;
}

bool find_in_directory(const fs::path& file_name, const fs::path& folder, fs::path& found)
{
    // Cleared first so that a miss leaves no old folder behind. A hit leaves it empty too when the
    // folder is the current directory, so only the return value tells the two apart.
    found.clear();
    const fs::path directory_path = to_path(normalised(utf8_to_wide(folder.string())));
    if (!path_exists(join(directory_path, file_name)))
        return false;
    found = directory_path;
    return true;
}

fs::path locate_file(const fs::path& file_name, folder_kind kind)
{
    // Empty for kind 0 or a kind without an entry; the search then covers the current directory
    // and the role folders themselves.
    const fs::path sub = to_path(directory(kind));
    fs::path found;
    if (find_in_directory(file_name, sub, found))
        return found;
    for (const auto& [role, text] : current().roles)
        if (find_in_directory(file_name, join(to_path(text), sub), found))
            return found;
    return {};
}

fs::path find_file(const fs::path& file_name, folder_kind kind)
{
    // An empty folder from locate_file may mean a miss or the current directory. join leaves the
    // bare name in both cases, and the existence test below settles it.
    const fs::path candidate = join(locate_file(file_name, kind), file_name);
    return path_exists(candidate) ? candidate : fs::path();
}

fs::path locate_file_any_folder(const fs::path& file_name)
{
    std::vector<folder_kind> kinds;
    for (const auto& [kind, text] : current().directories)
        kinds.push_back(kind);
    // With no sub-directories stored there is nothing to try, and the result is empty without a
    // search.
    for (const folder_kind kind : kinds)
    {
        const fs::path found = locate_file(file_name, kind);
        if (!found.empty())
            return found;
    }
    return {};
}

bool path_exists(const fs::path& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A missing path also arrives as an error code, so the not-found codes are picked out below.
    // Others, such as a refused permission, throw because they do not tell whether the file
    // exists.
    if (!error)
        return status.type() != fs::file_type::not_found;
    switch (error.value())
    {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return false;
    default:
        throw fs::filesystem_error("std::filesystem::status", path, error);
    }
}

fs::path join(const fs::path& left, const fs::path& right)
{
    // Joins the strings instead of using operator/, which would let an absolute right part replace
    // the left. "a" and "b" give "a/b", "a/" and "/b" give "a//b", and "a" with an empty right
    // part gives "a/".
    const std::string& l = left.native();
    const std::string& r = right.native();
    if (l.empty())
        return right;
    if (l.back() == '/' || (!r.empty() && r.front() == '/'))
        return fs::path(l + r);
    return fs::path(l + '/' + r);
}
} // namespace Vek::geo2::settings
