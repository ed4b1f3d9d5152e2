// What the survey-line geoid data needs of the engine above this library: a working project with layers,
// records and a DTM, and survey lines of sections. A program installs the service at start; with none
// installed no line model opens.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Vek::classicgeo
{
// A point of a survey line: position, height, chainage and one further value.
struct LinePoint
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double chainage = 0.0;
    double value = 0.0;
};

class GeoidSurveyLine
{
public:
    virtual ~GeoidSurveyLine() = default;
    virtual void Describe(const std::string& name, const std::string& description, int kind, int first,
                          int second) = 0;
    virtual std::string Description() const = 0;
    virtual int SectionCount() const = 0;
    // Appends a point: the first starts the line, every further one ends a new section.
    virtual void AddPoint(const LinePoint& point) = 0;
    // The ends of section i; false when there is none.
    virtual bool SectionEnds(int i, LinePoint& start, LinePoint& end) const = 0;
    virtual bool RemoveSection(int i) = 0;
};

// Reads a river cross-section table into a project's geoid layers, one text line at a time; what it read
// stays in the project when it goes.
class GeoidCrossSectionReader
{
public:
    virtual ~GeoidCrossSectionReader() = default;
    virtual void ReadLine(const std::string& line) = 0;
    virtual int CrossLineCount() const = 0;
};

class GeoidLineProject
{
public:
    virtual ~GeoidLineProject() = default;
    // The layer's id; the layer takes the two values and the flag when made.
    virtual int FindOrCreateLayer(const std::string& name, int first, int second, int flag) = 0;
    virtual int LayerCount() = 0;
    virtual std::string LayerName(int layer) = 0;
    // Records of selection kind 3 (sets) on the layer.
    virtual int CountRecords(int layer) = 0;
    // Up to maximum survey lines read from the sets of the layer, in record order.
    virtual int ReadLines(int layer, std::unique_ptr<GeoidSurveyLine>* lines, int maximum) = 0;
    // A set of the points on the layer with the name; its record, -1 on failure.
    virtual int NewRecord(const std::string& name, int layer, int attribute, const LinePoint* points,
                          int count) = 0;
    virtual bool AppendPoint(int record, const LinePoint& point) = 0;
    virtual bool CloseRecord(int record) = 0;
    // The DTM id of the layer's linked DTM, -1 without one.
    virtual int ExistingDtm(int layer) = 0;
    // Links the layer's DTM with the link limits (angle in radians); its id, -1 on failure.
    virtual int LinkDtm(int layer, bool dtmLayer, double angle, double distance) = 0;
    virtual std::optional<double> DtmHeight(int dtm, double x, double y) = 0;
    virtual int ObjectCount() = 0;
    virtual bool Save(const std::string& path) = 0;
    // A reader of the cross-section table at path into this project.
    virtual std::unique_ptr<GeoidCrossSectionReader> NewCrossSectionReader(const std::string& path) = 0;
};

class GeoidLineProjects
{
public:
    virtual ~GeoidLineProjects() = default;
    virtual std::unique_ptr<GeoidSurveyLine> NewLine() const = 0;
    // A new empty project that will be written at path; null when it cannot be made.
    virtual std::unique_ptr<GeoidLineProject> Create(const std::string& path) const = 0;
    // The project at path; null, with the engine's status and lock-status text, when it does not open.
    virtual std::unique_ptr<GeoidLineProject> Open(const std::string& path, int& status,
                                                   std::string& lockStatus) const = 0;
};

// Returns the previous one; null uninstalls.
const GeoidLineProjects* SetGeoidLineProjects(const GeoidLineProjects* projects);
const GeoidLineProjects* GetGeoidLineProjects();
} // namespace Vek::classicgeo
