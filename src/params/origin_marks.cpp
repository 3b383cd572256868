/*
 * Derives a value's mark and its tooltip sentence from the same few row fields. origin_mark and
 * origin_text test them in the same order: no value first, then a failed read, then the recorded
 * origin. A change to that order in one has to be made in the other, or mark and tooltip would
 * disagree.
 */
#include "params/origin_marks.h"

using Look = OriginLegendEntry::Look;
const std::array<OriginLegendEntry, 4> kOriginLegend {{
    {Look::Plain, "plain", "read from the drive in this connection"},
    {Look::NotRead, "grey italics", "not read from this drive (a file, an earlier connection, or missed by the last DownLoad)"},
    {Look::Typed, "blue italics", "typed in the value editor"},
    {Look::Alert, "red", "needs a look (its read failed, it is out of limits, or it matches no option)"},
}};

OriginMark origin_mark(const ZOLT_code& row)
{
    if (row.FirstMenu || !row.CurrentValueValid)
        return OriginMark::None;
    // A failed read outranks the origin, so even a typed value gets the NotRead mark here.
    if (row.ReadFailed)
        return OriginMark::NotRead;
    switch (row.Origin) {
    case ValueOrigin::Drive: return OriginMark::None;
    case ValueOrigin::Typed: return OriginMark::Typed;
    case ValueOrigin::File:
    case ValueOrigin::Unknown: break;
    }
    return OriginMark::NotRead;
}

std::string origin_text(const ZOLT_code& row)
{
    if (row.FirstMenu || !row.CurrentValueValid)
        return {};
    if (row.ReadFailed)
        return "The last read from the drive failed: this value is not the drive's";
    // Holds only while the two values agree: with 5000 known on the drive, a row at 5000 gets the
    // extra clause and one edited to 5001 loses it.
    const bool on_drive = row.DriveValueKnown && row.DriveValue == row.CurrentValue;
    const std::string confirmed = on_drive ? "; the drive of this connection confirmed it when it was written" : "";
    switch (row.Origin) {
    case ValueOrigin::Drive: return "Read from the drive in this connection";
    case ValueOrigin::File: return "Loaded from a parameter file, not read from this drive" + confirmed;
    case ValueOrigin::Typed: return "Typed in the value editor, not read from the drive" + confirmed;
    case ValueOrigin::Unknown: break;
    }
    return "Not read from the drive of this connection: kept from an earlier connection, or not reached by the "
           "last DownLoad" + confirmed;
}
