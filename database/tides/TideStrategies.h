// The tide strategies: how the tide of an object is obtained, persisted through the archive, compared by
// value, cloned and made by type id.
#pragma once

#include "core/archive/ISerializable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vek::Tides
{
class CTideStrategyBase : public Vek::ISerializable
{
public:
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    virtual int32_t get_type() const = 0;
    virtual bool operator==(const CTideStrategyBase& other) const = 0;
    virtual bool operator!=(const CTideStrategyBase& other) const = 0;
    virtual std::unique_ptr<CTideStrategyBase> clone() const = 0;

    uint32_t get_id() const { return _id; }
    void set_id(uint32_t id) { _id = id; }
    std::string get_name() const { return _name; }
    void set_name(const std::string& name) { _name = name; }
    void clear();

protected:
    // Steps 1 to 3 of equality: id, name and type id.
    bool same_base(const CTideStrategyBase& other) const;

    uint32_t _id = 0;
    std::string _name;
};

class CTideStrategyWithSources : public CTideStrategyBase
{
public:
    void add_source_id(uint32_t id) { _source_ids.push_back(id); }
    void clear_source_ids() { _source_ids.clear(); }
    size_t source_count() const { return _source_ids.size(); }
    const std::vector<uint32_t>& source_ids() const { return _source_ids; }

protected:
    std::vector<uint32_t> _source_ids;
};

// Gauge, File and Closest share their fields and their layout; Closest adds one setting.
class CTideStrategySourcesTimed : public CTideStrategyWithSources
{
public:
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    bool operator==(const CTideStrategyBase& other) const override;
    bool operator!=(const CTideStrategyBase& other) const override { return !(*this == other); }

    void set_setting_id(int32_t value) { _setting_id = value; }
    void set_setting_value(float value) { _setting_value = value; }
    void set_use_timeout(bool value) { _use_timeout = value; }
    void set_timeout(float value) { _timeout = value; }

protected:
    explicit CTideStrategySourcesTimed(float defaultTimeout)
        : _timeout(defaultTimeout), m_defaultTimeout(defaultTimeout)
    {
    }
    virtual const char* reader_name() const = 0;

    int32_t _setting_id = -1;
    float _setting_value = 0;
    bool _use_timeout = false;
    float _timeout;
    uint32_t _closest_setting = 0;

private:
    virtual bool has_closest_setting() const { return false; }
    float m_defaultTimeout;
};

class CTideStrategyGauge : public CTideStrategySourcesTimed
{
public:
    CTideStrategyGauge() : CTideStrategySourcesTimed(60.0f) {}
    int32_t get_type() const override { return 1; }
    std::unique_ptr<CTideStrategyBase> clone() const override;

private:
    const char* reader_name() const override { return "Vek::Tides::CTideStrategyGauge::serialize_from"; }
};

class CTideStrategyClosest : public CTideStrategySourcesTimed
{
public:
    CTideStrategyClosest() : CTideStrategySourcesTimed(60.0f) {}
    int32_t get_type() const override { return 2; }
    std::unique_ptr<CTideStrategyBase> clone() const override;
    void set_closest_setting(uint32_t value) { _closest_setting = value; }

private:
    const char* reader_name() const override { return "Vek::Tides::CTideStrategyClosest::serialize_from"; }
    bool has_closest_setting() const override { return true; }
};

class CTideStrategyFile : public CTideStrategySourcesTimed
{
public:
    CTideStrategyFile() : CTideStrategySourcesTimed(300.0f) {}
    int32_t get_type() const override { return -2; }
    std::unique_ptr<CTideStrategyBase> clone() const override;

private:
    const char* reader_name() const override { return "Vek::Tides::CTideStrategyFile::serialize_from"; }
};

class CTideStrategyComputed : public CTideStrategyBase
{
public:
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    int32_t get_type() const override { return -3; }
    bool operator==(const CTideStrategyBase& other) const override;
    bool operator!=(const CTideStrategyBase& other) const override { return !(*this == other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;

    void set_setting_id(int32_t value) { _setting_id = value; }
    void set_setting_value(float value) { _setting_value = value; }
    void set_computed_value(float value) { _computed_value = value; }
    void set_computed_count(int32_t value) { _computed_count = value; }
    void set_use_timeout(bool value) { _use_timeout = value; }
    void set_timeout(float value) { _timeout = value; }
    void set_computed_id(int32_t value) { _computed_id = value; }

private:
    int32_t _setting_id = -1;
    float _setting_value = 0;
    float _computed_value = 10.0f;
    int32_t _computed_count = 1;
    bool _use_timeout = false;
    float _timeout = 60.0f;
    int32_t _computed_id = -1;
};

// Disabled and MWLM carry no fields of their own.
class CTideStrategyPlain : public CTideStrategyBase
{
public:
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    bool operator==(const CTideStrategyBase& other) const override { return same_base(other); }
    bool operator!=(const CTideStrategyBase& other) const override { return !(*this == other); }

protected:
    virtual const char* reader_name() const = 0;
};

class CTideStrategyDisabled : public CTideStrategyPlain
{
public:
    int32_t get_type() const override { return -1; }
    std::unique_ptr<CTideStrategyBase> clone() const override;

private:
    const char* reader_name() const override { return "Vek::Tides::CTideStrategyDisabled::serialize_from"; }
};

class CTideStrategyMWLM : public CTideStrategyPlain
{
public:
    int32_t get_type() const override { return -9; }
    std::unique_ptr<CTideStrategyBase> clone() const override;

private:
    const char* reader_name() const override { return "Vek::Tides::CTideStrategyMWLM::serialize_from"; }
};

// A default object of the type id; null for an id without a class.
std::unique_ptr<CTideStrategyBase> create_strategy(int32_t type);
} // namespace Vek::Tides
