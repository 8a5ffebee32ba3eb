/*
 * Maps the rows of kRequirementKeys onto TRequirements fields through a table of member pointers,
 * so At(i) reads or writes row i's requirement. It also loads the requirements from the settings,
 * dropping any value outside its row's range with a finding.
 */
#include "model/verdict/requirements.h"

#include "model/settings/section_reader.h"

namespace modal {

namespace {

// The order must follow kRequirementKeys; the static_assert below checks only the first and last
// rows.
constexpr std::array<std::optional<double> TRequirements::*, kRequirementKeys.size()> kFields{
    &TRequirements::pmMin,
    &TRequirements::gmMinDb,
    &TRequirements::dmMin,
    &TRequirements::msMax,
    &TRequirements::dampingMin,
    &TRequirements::overshootMax,
    &TRequirements::settlingMax,
    &TRequirements::eMax,
};
static_assert(SettingIndex(kRequirementKeys, "pm_min") == 0 && SettingIndex(kRequirementKeys, "e_max") == 7);

// What a value outside row i's range is, after the value.
const char* RangeRule(std::size_t i)
{
    // Rows 0, 3 and 4 have ranges of their own; every other row only rules out negatives.
    switch (i) {
    case 0:
        return QT_TRANSLATE_NOOP("modal::Model", "is not a phase margin from 0 up to 180 degrees");
    case 3:
        return QT_TRANSLATE_NOOP("modal::Model", "is below 1, which no loop's peak sensitivity is");
    case 4:
        return QT_TRANSLATE_NOOP("modal::Model", "is not a damping from 0 up to 1");
    default:
        return QT_TRANSLATE_NOOP("modal::Model", "is negative");
    }
}

} // namespace

bool TRequirements::Any() const
{
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (At(i)) return true;
    }
    return false;
}

const std::optional<double>& TRequirements::At(std::size_t i) const
{
    return this->*kFields[i];
}

std::optional<double>& TRequirements::At(std::size_t i)
{
    return this->*kFields[i];
}

TRequirements LoadRequirements(const ModelHost& host)
{
    const SectionReader load(host, kRequirementKeys);
    TRequirements req;
    for (std::size_t i = 0; i < kRequirementKeys.size(); ++i) {
        const std::optional<double> value = load.Value(i, req.origin[i]);
        if (!value) continue;
        if (!load.InRange(i, *value)) {
            load.OutOfRange(i, *value, RangeRule(i), std::nullopt);
            // A rejected value leaves the field unset and its origin Default, as if the key were
            // absent.
            req.origin[i] = ValueOrigin::Default;
            continue;
        }
        req.At(i) = *value;
    }
    return req;
}

} // namespace modal
