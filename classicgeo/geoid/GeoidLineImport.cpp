// The import of a geoid model's survey-line source: text lines of points, Simrad and SZ line files and
// river cross-section tables read into the line object's lines and working project, or a project read whole.
#include "classicgeo/geoid/GeoidLine.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "platform/mfc/CFileException.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace
{
constexpr int kSmallFile = 100;

// Lines without a leading number (headers, blank lines) are no points: read as one, they would put a point
// at the origin into the model.
bool HoldsNumber(const CString& line)
{
    const char* text = line.GetString();
    char* end = nullptr;
    std::strtod(text, &end);
    return end != text;
}

class LineImport
{
public:
    LineImport(CGeoidModel& model, const Vek::classicgeo::GridProgress* progress)
        : m_model(model), m_line(*model.LineData), m_progress(progress)
    {
    }

    bool Run()
    {
        m_line.File.SeekToBegin();
        m_model.LineBufferSize = std::max(m_model.LineBufferSize, 80);
        if (m_model.Factor != 0)
            m_line.Factor = m_model.Factor;
        m_line.Offset = m_model.Offset;
        m_option = m_model.Info.DataOption;
        if (m_option == 30)
            m_option = CGeoidLine::LineOptionFromName(m_model.ModelPath);
        if (m_option >= 0)
            m_line.FileOption = m_option;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(m_model.ModelPath.GetString(), error);
        m_rangeMax = !error && size > kSmallFile ? static_cast<int>(std::min<std::uintmax_t>(size, INT32_MAX))
                                                 : kSmallFile;
        CGeoidModel::ReportProgress(m_progress, 0, m_rangeMax, 0);
        bool done = Read();
        CGeoidModel::ReportProgress(m_progress, m_rangeMax, -1, 0);
        if (m_option != 35)
            m_line.ArrangeLines();
        if (m_option != 31)
            done = done && m_points > 0;
        if (m_model.Verbose && m_progress && m_progress->confirm && !m_progress->confirm(Summary()))
            done = false;
        return done;
    }

private:
    bool Read()
    {
        switch (m_option)
        {
        case 30:
            return Prepare(1) && ReadLines(&LineImport::LinePoint);
        case 31:
            // A project is read whole: it serves when it has the DTM that answers heights.
            return m_line.ReadProject(m_model.ModelPath, false) &&
                   m_line.BuildDtm(m_model.DtmLayerFlag, m_model.DtmLinkAngle, m_model.DtmLinkDistance,
                                   false);
        case 32:
            return m_line.ReadArchive(m_model.ModelPath, false);
        case 33:
            return Prepare(3) && ReadLines(&LineImport::SimradPoint);
        case 34:
            return Prepare(3) && ReadLines(&LineImport::SzRecord);
        case 35:
            return Prepare(3) && ReadCrossSections();
        default:
            return false;
        }
    }

    // A new working project with the lines; false when the survey-line service cannot make them.
    bool Prepare(int lines) { return m_line.CreateProject() && m_line.SetupLines(lines); }

    bool ReadLines(void (LineImport::*read)(const CString&))
    {
        CString text;
        while (m_line.File.ReadString(text))
        {
            (this->*read)(text);
            Advance(text);
        }
        return true;
    }

    bool ReadCrossSections()
    {
        std::unique_ptr<Vek::classicgeo::GeoidCrossSectionReader> reader =
            m_line.Project->NewCrossSectionReader(m_model.ModelPath.GetString());
        CString text;
        while (m_line.File.ReadString(text))
        {
            reader->ReadLine(text.GetString());
            Advance(text);
        }
        m_points = reader->CrossLineCount();
        return true;
    }

    void Advance(const CString& text)
    {
        m_count += m_rangeMax == kSmallFile ? 1 : text.GetLength();
        CGeoidModel::ReportProgress(m_progress, m_count, -1, 0);
    }

    void LinePoint(const CString& text)
    {
        if (!HoldsNumber(text))
            return;
        CGeoidLine::ParseLinePoint(text, m_pair);
        ++m_points;
        AddToSection();
        m_line.AddPointToLine(0, m_pair, 0);
    }

    // The number of a Simrad point names its line (2 to 4); a section runs across the lines from the point
    // after a repeat of the first line's number.
    void SimradPoint(const CString& text)
    {
        if (!HoldsNumber(text))
            return;
        CGeoidLine::ParseSimradPoint(text, m_pair);
        ++m_points;
        const int number = static_cast<int>(m_pair.Current.value);
        if (number == m_lastNumber)
            m_pair.Count = 1;
        else if (m_pair.Count == 1)
            m_lastNumber = number;
        else
            AddToSection();
        m_line.AddPointToLine(number - 2, m_pair, 0);
    }

    void SzRecord(const CString& text)
    {
        if (!m_line.ParseSzRecord(text, m_pair))
            return;
        m_points += 2;
        StartSection();
        m_line.AddPointToLine(0, m_pair, 1);
        m_line.AddPointToLine(2, m_pair, 0);
    }

    void AddToSection()
    {
        if (m_pair.Count == 2)
            StartSection();
        else if (m_pair.Count >= 3)
            m_line.AppendRecordPoint(m_record, m_pair, 0);
    }

    void StartSection()
    {
        ++m_sections;
        CString name;
        name.Format("KP %.3lf", m_pair.Previous.chainage);
        m_record = m_line.CreateLineRecord(name.Left(80), m_pair);
    }

    CString Summary() const
    {
        CString text, part;
        if (m_option >= 30 && m_option <= 34)
        {
            part.Format("Number of points : %6d \n\n", m_points);
            text += part;
            part.Format("Number of sets   : %6d \n", m_sections);
            text += part;
            part.Format("Number of lines  : %6d \n", m_line.LineCountIfAny());
            text += part;
            text += "\n";
        }
        else if (m_option == 35)
            text.Format("Number of cross lines decode: %d \n", m_points);
        else
            text.Format("Number of values : %6d \n", m_points);
        return text;
    }

    CGeoidModel& m_model;
    CGeoidLine& m_line;
    const Vek::classicgeo::GridProgress* m_progress;
    int m_option = -1;
    int m_rangeMax = kSmallFile;
    int m_count = 0;
    int m_points = 0;
    int m_sections = 0;
    int m_record = -1;
    int m_lastNumber = 0;
    sGeoidPointPair m_pair;
};
} // namespace

bool CGeoidModel::ImportLineFile(const Vek::classicgeo::GridProgress* progress)
{
    if (ModelPath.IsEmpty())
        return false;
    if (LineData && LineData->Name != ModelPath)
    {
        delete LineData;
        LineData = nullptr;
    }
    if (!LineData)
        LineData = new CGeoidLine(ModelPath);
    // The source is only read: of the entry's open flags the text or binary type counts, so that no flag
    // creates or empties it. The source of an earlier import of the same file may still be open: it is read
    // again from its start.
    const UINT type = static_cast<UINT>(Info.DataType) & (CFile::typeText | CFile::typeBinary);
    if (!LineData->CGeoidFile::IsOpen() && !LineData->Open(nullptr, CFile::modeRead | type))
    {
        Report("Unable to open file: %s", ModelPath);
        delete LineData;
        LineData = nullptr;
        return false;
    }
    try
    {
        return LineImport(*this, progress).Run();
    }
    catch (const CFileException&)
    {
        LineData->Abort();
        Report("Unable to read from file: %s", ModelPath);
        delete LineData;
        LineData = nullptr;
        return false;
    }
}
