// The project information file "vek.project": descriptive project data, changed key by key so that
// elements this system does not know survive a save.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class ProjectInfoFile
{
public:
    // Reads the file; a missing or unreadable file leaves every item without a value.
    static std::unique_ptr<ProjectInfoFile> open(const std::string& path);
    // Saves first when an item is dirty.
    ~ProjectInfoFile();
    ProjectInfoFile(const ProjectInfoFile&) = delete;
    ProjectInfoFile& operator=(const ProjectInfoFile&) = delete;

    std::optional<std::string> get_crs_wkt() const { return text(kCrsWkt); }
    std::optional<std::string> get_description() const { return text(kDescription); }
    std::optional<std::string> get_job_number() const { return text(kJobNumber); }
    std::optional<std::string> get_survey_type() const { return text(kSurveyType); }
    std::optional<std::string> get_user() const { return text(kUser); }
    std::optional<double> get_creation_date_time() const { return number(kCreationDateTime); }
    std::optional<double> get_last_opened_date_time() const { return number(kLastOpenedDateTime); }

    // An item becomes dirty only when the text differs from its value or it had none.
    void set_crs_wkt(const std::string& value) { set_text(kCrsWkt, value); }
    void set_description(const std::string& value) { set_text(kDescription, value); }
    void set_job_number(const std::string& value) { set_text(kJobNumber, value); }
    void set_survey_type(const std::string& value) { set_text(kSurveyType, value); }
    void set_user(const std::string& value) { set_text(kUser, value); }

    // Merges the items into the file as it is on disk now and writes it; false, file untouched, when the
    // file cannot be parsed, and false when it cannot be written.
    bool save();

    // The last read or write failed (a file that does not exist reads successfully).
    bool failed() const { return m_failed; }

    // A file was found at the path when it was opened.
    bool exists() const { return m_existed; }

    // The format version read, 0 when missing or not an integer.
    int version() const { return m_version; }

    enum Key
    {
        kDescription,
        kUser,
        kSurveyType,
        kCrsWkt,
        kCreationApp,
        kCreationDateTime,
        kLastOpenedApp,
        kLastOpenedDateTime,
        kJobNumber,
        kKeyCount,
    };

private:
    explicit ProjectInfoFile(std::string path);

    struct Item
    {
        std::variant<std::monostate, std::string, double> value;
        bool dirty = false;
    };

    std::optional<std::string> text(Key key) const;
    std::optional<double> number(Key key) const;
    void set_text(Key key, const std::string& value);
    bool any_dirty() const;

    std::string m_path;
    int m_version = 0;
    bool m_failed = false;
    bool m_existed = false;
    std::array<Item, kKeyCount> m_items;
};
