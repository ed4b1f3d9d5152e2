#include "database/tides/TideSources.h"

#include "database/tides/TideArchive.h"

namespace Vek::Tides
{
void CTideSourceClipping::serialize_to(IArchive& archive, int) const
{
    archive.write_int32(0);
    archive.write_bool(_enabled);
    archive.write_double(_minimum);
    archive.write_double(_maximum);
}

void CTideSourceClipping::serialize_from(IArchive& archive)
{
    *this = CTideSourceClipping();
    ReadVersion(archive);
    archive.read_bool(_enabled).read_double(_minimum).read_double(_maximum);
}

bool CTideSourceClipping::operator==(const CTideSourceClipping& other) const
{
    return _enabled == other._enabled && _minimum == other._minimum && _maximum == other._maximum;
}

void CTideSourceFiltering::serialize_to(IArchive& archive, int version) const
{
    archive.write_int32(version);
    archive.write_bool(_enabled);
    archive.write_int32(_filter_setting);
    archive.write_double(_filter_value);
}

void CTideSourceFiltering::serialize_from(IArchive& archive)
{
    *this = CTideSourceFiltering();
    ReadVersion(archive);
    archive.read_bool(_enabled).read_int32(_filter_setting).read_double(_filter_value);
}

bool CTideSourceFiltering::operator==(const CTideSourceFiltering& other) const
{
    return _enabled == other._enabled && _filter_setting == other._filter_setting &&
           _filter_value == other._filter_value;
}

void CTideSourceBase::serialize_to(IArchive& archive, int) const
{
    archive.write_int32(1);
    archive.write_uint32(_id);
}

void CTideSourceBase::serialize_from(IArchive& archive)
{
    _id = 0;
    if (AcceptVersion(archive, ReadVersion(archive), 1, 1, "Vek::Tides::CTideSourceBase::serialize_from"))
        archive.read_uint32(_id);
}

std::ostream& CTideSourceBase::print(std::ostream& out) const
{
    return out << "===================" << std::endl
               << "CTideSourceBase" << std::endl
               << "_id: " << _id << std::endl;
}

void CTideSourceObservation::serialize_to(IArchive& archive, int version) const
{
    CTideSourceBase::serialize_to(archive, version);
    archive.write_int32(2);
    archive.write_uint32(_observation_id);
    _clipping.serialize_to(archive, 2);
    _filtering.serialize_to(archive, 2);
}

void CTideSourceObservation::serialize_from(IArchive& archive)
{
    *this = CTideSourceObservation();
    CTideSourceBase::serialize_from(archive);
    const int32_t version = ReadVersion(archive);
    if (!AcceptVersion(archive, version, 1, 2, "Vek::Tides::CTideSourceObservation::serialize_from"))
        return;
    archive.read_uint32(_observation_id);
    if (version < 2)
        return;
    _clipping.serialize_from(archive);
    _filtering.serialize_from(archive);
}

bool CTideSourceObservation::operator==(const CTideSourceBase& other) const
{
    const auto* o = dynamic_cast<const CTideSourceObservation*>(&other);
    return _id == other.get_id() && other.get_type() == 1 && o && _observation_id == o->_observation_id &&
           _clipping == o->_clipping && _filtering == o->_filtering;
}

bool CTideSourceObservation::same_input(const CTideSourceBase& other) const
{
    const auto* o = dynamic_cast<const CTideSourceObservation*>(&other);
    return o && _observation_id == o->_observation_id;
}

std::unique_ptr<CTideSourceBase> CTideSourceObservation::clone() const
{
    return std::make_unique<CTideSourceObservation>(*this);
}

std::ostream& CTideSourceObservation::print(std::ostream& out) const
{
    return CTideSourceBase::print(out) << "CTideSourceObservation" << std::endl
                                       << "_observation_id: " << _observation_id << std::endl;
}

void CTideSourceFile::serialize_to(IArchive& archive, int version) const
{
    CTideSourceBase::serialize_to(archive, version);
    archive.write_int32(1);
    archive.write_uint32(_node_id);
    archive.write_string(_file_path);
}

void CTideSourceFile::serialize_from(IArchive& archive)
{
    *this = CTideSourceFile();
    CTideSourceBase::serialize_from(archive);
    if (!AcceptVersion(archive, ReadVersion(archive), 1, 1, "Vek::Tides::CTideSourceFile::serialize_from"))
        return;
    archive.read_uint32(_node_id);
    archive.read_string(_file_path);
}

bool CTideSourceFile::operator==(const CTideSourceBase& other) const
{
    return _id == other.get_id() && other.get_type() == 2 && same_input(other);
}

bool CTideSourceFile::same_input(const CTideSourceBase& other) const
{
    const auto* o = dynamic_cast<const CTideSourceFile*>(&other);
    return o && _node_id == o->_node_id && _file_path == o->_file_path;
}

std::unique_ptr<CTideSourceBase> CTideSourceFile::clone() const
{
    return std::make_unique<CTideSourceFile>(*this);
}

std::ostream& CTideSourceFile::print(std::ostream& out) const
{
    return CTideSourceBase::print(out) << "CTideSourceFile" << std::endl
                                       << "_node_id: " << _node_id << std::endl
                                       << "_file_path: " << _file_path << std::endl;
}
} // namespace Vek::Tides
