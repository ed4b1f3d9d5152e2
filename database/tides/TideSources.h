// The tide sources: a tide observation with its clipping and filtering, or a tide file of a node;
// persisted through the archive, compared by value, cloned and printed.
#pragma once

#include "core/archive/ISerializable.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace Vek::Tides
{
class CTideSourceClipping : public Vek::ISerializable
{
public:
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    bool operator==(const CTideSourceClipping& other) const;

    bool _enabled = false;
    double _minimum = -10.0;
    double _maximum = 10.0;
};

class CTideSourceFiltering : public Vek::ISerializable
{
public:
    // Writes the version it is asked for.
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    bool operator==(const CTideSourceFiltering& other) const;

    bool _enabled = false;
    int32_t _filter_setting = 2;
    double _filter_value = 0.2;
};

class CTideSourceBase : public Vek::ISerializable
{
public:
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    virtual int32_t get_type() const = 0;
    virtual bool operator==(const CTideSourceBase& other) const = 0;
    virtual bool operator!=(const CTideSourceBase& other) const { return !(*this == other); }
    // Whether both read the same input; ids are not compared.
    virtual bool same_input(const CTideSourceBase& other) const = 0;
    virtual std::unique_ptr<CTideSourceBase> clone() const = 0;
    virtual std::ostream& print(std::ostream& out) const;

    uint32_t get_id() const { return _id; }
    void set_id(uint32_t id) { _id = id; }

protected:
    uint32_t _id = 0;
};

class CTideSourceObservation : public CTideSourceBase
{
public:
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    int32_t get_type() const override { return 1; }
    bool operator==(const CTideSourceBase& other) const override;
    bool same_input(const CTideSourceBase& other) const override;
    std::unique_ptr<CTideSourceBase> clone() const override;
    std::ostream& print(std::ostream& out) const override;

    uint32_t get_observation_id() const { return _observation_id; }
    void set_observation_id(uint32_t id) { _observation_id = id; }

    CTideSourceClipping _clipping;
    CTideSourceFiltering _filtering;

private:
    uint32_t _observation_id = 0;
};

class CTideSourceFile : public CTideSourceBase
{
public:
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    int32_t get_type() const override { return 2; }
    bool operator==(const CTideSourceBase& other) const override;
    bool same_input(const CTideSourceBase& other) const override;
    std::unique_ptr<CTideSourceBase> clone() const override;
    std::ostream& print(std::ostream& out) const override;

    uint32_t get_node_id() const { return _node_id; }
    void set_node_id(uint32_t id) { _node_id = id; }
    const std::string& get_file_path() const { return _file_path; }
    void set_file_path(const std::string& path) { _file_path = path; }

private:
    uint32_t _node_id = 0;
    std::string _file_path;
};
} // namespace Vek::Tides
