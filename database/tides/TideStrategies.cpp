#include "database/tides/TideStrategies.h"

#include "database/tides/TideArchive.h"

#include <typeinfo>

namespace
{
template <class T> std::unique_ptr<Vek::Tides::CTideStrategyBase> CloneOf(const T& strategy)
{
    return std::make_unique<T>(strategy);
}
} // namespace

namespace Vek::Tides
{
void CTideStrategyBase::clear()
{
    _id = 0;
    _name.clear();
}

void CTideStrategyBase::serialize_to(IArchive& archive, int) const
{
    archive.write_int32(1);
    archive.write_string(_name);
    archive.write_uint32(_id);
}

void CTideStrategyBase::serialize_from(IArchive& archive)
{
    clear();
    if (!AcceptVersion(archive, ReadVersion(archive), 1, 1, "Vek::Tides::CTideStrategyBase::serialize_from"))
        return;
    archive.read_string(_name);
    archive.read_uint32(_id);
}

bool CTideStrategyBase::same_base(const CTideStrategyBase& other) const
{
    return _id == other._id && _name == other._name && get_type() == other.get_type() &&
           typeid(*this) == typeid(other);
}

void CTideStrategySourcesTimed::serialize_to(IArchive& archive, int version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    archive.write_int32(2);
    archive.write_int32(_setting_id);
    archive.write_float(_setting_value);
    archive.write_bool(_use_timeout);
    archive.write_float(_timeout);
    if (has_closest_setting())
        archive.write_uint32(_closest_setting);
    archive.write_uint32(static_cast<uint32_t>(_source_ids.size()));
    for (uint32_t id : _source_ids)
        archive.write_uint32(id);
}

void CTideStrategySourcesTimed::serialize_from(IArchive& archive)
{
    _source_ids.clear();
    _setting_id = -1;
    _setting_value = 0;
    _use_timeout = false;
    _timeout = m_defaultTimeout;
    _closest_setting = 0;
    CTideStrategyBase::serialize_from(archive);
    const int32_t version = ReadVersion(archive);
    if (!AcceptVersion(archive, version, 1, 2, reader_name()))
        return;
    float discardedFloat = 0;
    int32_t discardedInt = 0;
    bool discardedBool = false;
    archive.read_int32(_setting_id);
    archive.read_float(_setting_value);
    if (version == 1)
        archive.read_float(discardedFloat).read_int32(discardedInt);
    archive.read_bool(_use_timeout);
    archive.read_float(_timeout);
    if (version == 1)
        for (int i = 0; i < 3; ++i)
            archive.read_bool(discardedBool).read_float(discardedFloat);
    if (has_closest_setting())
        archive.read_uint32(_closest_setting);
    uint32_t count = 0;
    archive.read_uint32(count);
    // Each id is read before it is kept, so a count beyond the bytes ends in the archive's error.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        archive.read_uint32(id);
        _source_ids.push_back(id);
    }
}

bool CTideStrategySourcesTimed::operator==(const CTideStrategyBase& base) const
{
    if (!same_base(base))
        return false;
    const auto& other = static_cast<const CTideStrategySourcesTimed&>(base);
    return _setting_id == other._setting_id && _setting_value == other._setting_value &&
           _use_timeout == other._use_timeout && _timeout == other._timeout &&
           _closest_setting == other._closest_setting && _source_ids == other._source_ids;
}

std::unique_ptr<CTideStrategyBase> CTideStrategyGauge::clone() const
{
    return CloneOf(*this);
}

std::unique_ptr<CTideStrategyBase> CTideStrategyClosest::clone() const
{
    return CloneOf(*this);
}

std::unique_ptr<CTideStrategyBase> CTideStrategyFile::clone() const
{
    return CloneOf(*this);
}

void CTideStrategyComputed::serialize_to(IArchive& archive, int version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    archive.write_int32(1);
    archive.write_int32(_setting_id);
    archive.write_float(_setting_value);
    archive.write_float(_computed_value);
    archive.write_int32(_computed_count);
    archive.write_bool(_use_timeout);
    archive.write_float(_timeout);
    archive.write_int32(_computed_id);
}

void CTideStrategyComputed::serialize_from(IArchive& archive)
{
    *this = CTideStrategyComputed();
    CTideStrategyBase::serialize_from(archive);
    if (!AcceptVersion(archive, ReadVersion(archive), 1, 1,
                       "Vek::Tides::CTideStrategyComputed::serialize_from"))
        return;
    archive.read_int32(_setting_id);
    archive.read_float(_setting_value);
    archive.read_float(_computed_value);
    archive.read_int32(_computed_count);
    archive.read_bool(_use_timeout);
    archive.read_float(_timeout);
    archive.read_int32(_computed_id);
    if (_computed_id == -2)
        _computed_id = -1;
}

bool CTideStrategyComputed::operator==(const CTideStrategyBase& base) const
{
    if (!same_base(base))
        return false;
    const auto& other = static_cast<const CTideStrategyComputed&>(base);
    return _setting_id == other._setting_id && _setting_value == other._setting_value &&
           _computed_value == other._computed_value && _computed_count == other._computed_count &&
           _use_timeout == other._use_timeout && _timeout == other._timeout &&
           _computed_id == other._computed_id;
}

std::unique_ptr<CTideStrategyBase> CTideStrategyComputed::clone() const
{
    return CloneOf(*this);
}

void CTideStrategyPlain::serialize_to(IArchive& archive, int version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    archive.write_int32(1);
}

void CTideStrategyPlain::serialize_from(IArchive& archive)
{
    CTideStrategyBase::serialize_from(archive);
    AcceptVersion(archive, ReadVersion(archive), 1, 1, reader_name());
}

std::unique_ptr<CTideStrategyBase> CTideStrategyDisabled::clone() const
{
    return CloneOf(*this);
}

std::unique_ptr<CTideStrategyBase> CTideStrategyMWLM::clone() const
{
    return CloneOf(*this);
}

std::unique_ptr<CTideStrategyBase> create_strategy(int32_t type)
{
    switch (type)
    {
    case 1:
        return std::make_unique<CTideStrategyGauge>();
    case 2:
        return std::make_unique<CTideStrategyClosest>();
    case -9:
        return std::make_unique<CTideStrategyMWLM>();
    case -3:
        return std::make_unique<CTideStrategyComputed>();
    case -2:
        return std::make_unique<CTideStrategyFile>();
    case -1:
        return std::make_unique<CTideStrategyDisabled>();
    default:
        return nullptr;
    }
}
} // namespace Vek::Tides
