/*
 * Reads a whole WKT set-up into a coordinate manager. The text entry points parse into a tree and
 * hand it on, and read_crs does the main work: it resets the error text and metadata, sends the
 * top-level elements to their readers by keyword, then settles the system datum and the manager's
 * name before the final build and prepare steps. Element readers write into the manager as they
 * go, so a failed read can leave it partly filled. The remaining methods are small node helpers
 * that report success as a bool.
 */
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"

#include "core/text/NumberConversions.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_units.h"

#include <numbers>

namespace Vek::geo2::wkt
{
bool wkt_reader::read_crs_text(const std::string& text, coordinate_manager& manager, bool build)
{
    return read_crs(wkt_object(text), manager, build);
}

bool wkt_reader::add_crs(const wkt_object& tree, transform_manager& managers, bool build)
{
    if (!tree.keyword.empty())
        return false;
    // The set-up is read into a manager of its own, so a failed one leaves managers unchanged.
    coordinate_manager manager;
    const bool result = read_crs(tree, manager, build);
    if (result)
        managers.add_coordinate_manager(manager);
    return result;
}

bool wkt_reader::add_crs_text(const std::string& text, transform_manager& managers, bool build)
{
    return add_crs(wkt_object(text), managers, build);
}

bool wkt_reader::read_metadata(const wkt_object& tree, item_metadata& record)
{
    const wkt_object* node = tree.find(kw_metadata);
    if (node == nullptr)
        return false;
    record.name = node->name();
    if (const wkt_object* area = node->child(kw_area))
        read_area(*area, record.area);
    // Taken from read_parameter_list directly, so an unreadable scale factor here adds no error.
    // Parameters that are absent overwrite their fields with empty text or 0: without a version
    // parameter the record holds 0, not the struct's initial 2. The area, by contrast, is written
    // only when an AREA reads.
    const wkt_parameter_list list = read_parameter_list(*node);
    record.comment = list.get_or_empty(key_comment).value;
    record.timestamp = list.get_or_empty(key_timestamp).value;
    record.version = StringToDouble(list.get_or_empty(key_version).value, 0.0);
    record.epoch = StringToDouble(list.get_or_empty(key_t).value, 0.0);
    record.source = list.get_or_empty(key_source).value;
    record.code = StringToInt(list.get_or_empty(key_code).value, 0);
    return true;
}

bool wkt_reader::read_metadata_text(const std::string& text, item_metadata& record)
{
    return read_metadata(wkt_object(text), record);
}

bool wkt_reader::read_crs(const wkt_object& tree, coordinate_manager& manager, bool build)
{
    error.clear();
    if (tree.child_count() == 0)
        return append_error("WKT object is empty.");
    if (!tree.keyword.empty())
        return append_error("Incorrect root WKT object submitted");
    // A set-up without METADATA has none: an epoch left from an earlier text would shift its Helmert
    // transformations in time.
    metadata = item_metadata();
    read_metadata(tree, metadata);

    // Once false, the result stays false, but the loop goes on: later elements are still read and
    // can add their own messages. The datum name is likewise carried from one CRS reader to the
    // next.
    bool result = true;
    std::string datum_name;
    vertical_datum vertical;
    bool vertical_read = false;
    for (const wkt_object& element : tree.children())
    {
        if (element.is_keyword(kw_fitted_cs))
        {
            if (!read_local_survey_crs(element, datum_name, manager))
                result = append_error("Creation of Local Survey CRS failed. ");
        }
        else if (element.is_keyword(kw_compd_cs))
        {
            if (!read_compound_crs(element, datum_name, manager))
                result = append_error("Creation of Compound Survey CRS failed. ");
        }
        else if (element.is_keyword(kw_projcs))
        {
            if (!read_projected_crs(element, datum_name, manager))
                result = append_error("Creation of Projected Survey CRS failed. ");
        }
        else if (element.is_keyword(kw_geogcs))
        {
            unit_of_measure angular_unit;
            if (!read_geographic_crs(element, datum_name, angular_unit, manager))
                result = append_error("Creation of Geographic Survey CRS failed. ");
        }
        else if (element.is_keyword(kw_transform))
        {
            // A TRANSFORM has three forms, tested in this order: one with a VERT_CS child is
            // vertical, one whose first child is named proj_engineering holds an engineering grid,
            // and anything else is read as a datum transformation. Failures here add no message at
            // this level, unlike those of the CRS branches.
            const wkt_object* first = element.first_child();
            if (element.child(kw_vert_cs) != nullptr)
            {
                // The vertical datum is held back until after the loop, because it must be tied to
                // geodetic datum 0, which a later element may still supply. With several vertical
                // transforms, they share this one object.
                if (read_vertical_transformation(element, vertical, manager))
                    vertical_read = true;
                else
                    result = false;
            }
            else if (first != nullptr && first->name() == proj_engineering)
            {
                engineering_grid grid;
                if (read_engineering_grid(*first, grid))
                    manager.set_engineering_grid(&grid, true);
                else
                    result = false;
            }
            else
            {
                transformation_definition definition;
                if (read_transformation(element, definition, &manager))
                    manager.add_transformation_definition(definition);
                else
                    result = false;
            }
        }
    }

    if (result && manager.geodetic_datum_at(0) != nullptr)
    {
        // The name is copied before the system datum is selected, so the later steps do not depend
        // on the datum pointer staying valid. This block is skipped when an element failed or no
        // geodetic datum was registered, and a vertical datum that did read is then not stored.
        const std::string name = manager.geodetic_datum_at(0)->name;
        manager.select_system_datum(name);
        if (vertical_read)
        {
            vertical.geodetic_datum_name = name;
            vertical.geodetic_datum_index = 0;
            manager.replace_vertical_datum(vertical);
        }
        if (manager.name.empty())
            manager.name = name;
        manager.set_component_name(component::geodetic_datum, name);
    }
    // The build step is optional and comes before prepare. Both run after failed elements too, and
    // neither changes the returned result.
    if (build)
        manager.build_operations();
    manager.prepare();
    return result;
}

bool wkt_reader::append_error(const std::string& text)
{
    // Messages are joined without a separator, so those that others may follow end in a blank. The
    // constant false lets callers fail and report in one statement.
    error += text;
    return false;
}

bool wkt_reader::read_child_authority(const wkt_object& node, authority& value)
{
    const wkt_object* found = node.child(kw_authority);
    return found != nullptr && read_wkt_authority(*found, value);
}

void wkt_reader::read_item_authority(const wkt_object& node, authorized_item& holder)
{
    // Read into a local first, so a missing or unreadable AUTHORITY leaves the holder's own value
    // in place.
    authority value;
    if (read_child_authority(node, value))
        holder.authority = value;
}

void wkt_reader::read_datum_authority(const wkt_object& node, datum_item& datum)
{
    authority value;
    if (read_child_authority(node, value))
        datum.identity.authority = value;
}

bool wkt_reader::read_geogcs_name(const wkt_object& node, named_item& item)
{
    return read_node_name(node, item.name);
}

bool wkt_reader::read_node_name(const wkt_object& node, std::string& name)
{
    if (node.value_count() == 0)
        return false;
    name = node.name();
    return true;
}

bool wkt_reader::read_item_unit(const wkt_object& node, unit_item& item)
{
    const wkt_object* found = node.child(kw_unit);
    unit_of_measure unit;
    if (found == nullptr || !read_wkt_unit(*found, unit))
        return false;
    item.unit = unit;
    // Validation works on the item, so the unit must be stored first.
    item.validate_unit();
    return true;
}

bool wkt_reader::read_item_area(const wkt_object& node, area_item& item)
{
    const wkt_object* found = node.child(kw_area);
    area_of_use_degrees read;
    if (found == nullptr || !read_area(*found, read))
        return false;
    using Vek::unit::radians;
    // Degrees per radian, about 57.2958: a west bound of 180 degrees is stored as about 3.14159
    // radians. The item is touched only after the whole AREA has read, and validated once all four
    // bounds are set.
    constexpr double per_radian = 180.0 / std::numbers::pi;
    item.area.name = read.name;
    item.area.alias = read.alias;
    item.area.authority = read.authority;
    item.area.west = radians(read.west.value() / per_radian);
    item.area.east = radians(read.east.value() / per_radian);
    item.area.south = radians(read.south.value() / per_radian);
    item.area.north = radians(read.north.value() / per_radian);
    item.validate_area();
    return true;
}

bool wkt_reader::read_parameters(const wkt_object& node, wkt_parameter_list& list)
{
    // The list is replaced even when the result is false, and it then still holds the unreadable
    // record. Only the first such name is reported.
    list = read_parameter_list(node);
    if (list.unreadable.empty())
        return true;
    return append_error("Parameter " + list.unreadable + " is not a number. ");
}
} // namespace Vek::geo2::wkt
