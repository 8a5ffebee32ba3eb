#include "model/settings/load_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/core/number_text.h"
#include "model/settings/profile_file.h"
#include "model/settings/settings.h"

namespace modal {

namespace {

// A default as the settings table writes it, whatever the C locale says.
std::string DefaultText(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The finding of a settings file that was not read, by why.
ShownLine FileMissing(const std::string& path, const std::string& why)
{
    constexpr std::string_view kCannotRead = "cannot be read: ";
    ShownLine line;
    if (why == "not found")
        line.Add(QT_TRANSLATE_NOOP("modal::Model", "settings file \"%1\" not found; the defaults are used"), {path});
    else if (why == "is not a regular file")
        line.Add(QT_TRANSLATE_NOOP("modal::Model", "settings file \"%1\" is not a regular file; the defaults are used"),
            {path});
    else if (why.starts_with(kCannotRead))
        line.Add(QT_TRANSLATE_NOOP("modal::Model", "settings file \"%1\" cannot be read: %2; the defaults are used"),
            {path, why.substr(kCannotRead.size())});
    else
        line.Add("settings file \"%1\" %2; the defaults are used", {path, why});
    return line;
}

// One load: the file, the overrides, and the findings, which the observer
// hears of as they come. Findings only describe; every value is read exactly
// as without them.
class SettingsLoad {
public:
    // Reads the host's file once, unless the host holds it as already read.
    SettingsLoad(const ModelHost& host, std::vector<SettingsFinding>& findings)
        : m_host(host), m_findings(findings),
          m_own(host.settingsFile != nullptr ? std::nullopt : std::make_optional<ProfileFile>(host.settingsPath)),
          m_file(host.settingsFile != nullptr ? *host.settingsFile : *m_own)
    {
        if (m_host.settings != nullptr) m_host.settings->SettingsFileRead(host.settingsPath, m_file.found());
        if (!m_file.found()) {
            Report(MakeFinding(FindingKind::FileMissing, FileMissing(host.settingsPath, m_file.whyNotFound())));
        }
        for (const SettingsFinding& finding : m_file.findings())
            Report(finding);
        for (const SettingOverride& given : host.overrides) {
            const std::size_t index = IndexOf(given.section, given.key);
            if (index < kSettingKeys.size()) {
                m_overrides[index] = given.value; // a later one wins
            } else if (!IsReadElsewhere(given.section, given.key)) {
                Report(MakeFinding(FindingKind::UnknownKey,
                    ShownLine().Add(
                        QT_TRANSLATE_NOOP("modal::Model", "unknown setting \"%1\" given as an override; it is ignored"),
                        {given.section + "." + given.key})));
            }
        }
    }

    // A real is read as a double (a value with no valid number gives the
    // default) and rounded to float when stored; either rounding may overflow.
    float Real(std::size_t index)
    {
        double value = kSettingKeys[index].defaultValue;
        if (const auto text = Text(index)) {
            if (const auto parsed = ParseReal(*text, m_host.decimalSeparator, false)) {
                value = StoreDouble(*parsed);
                m_origin = Given(index);
            }
        }
        return Store(value);
    }

    std::int32_t Integer(std::size_t index)
    {
        if (const auto text = Text(index)) {
            if (const auto parsed = ParseInteger(*text)) {
                m_origin = Given(index);
                return *parsed;
            }
        }
        return static_cast<std::int32_t>(kSettingKeys[index].defaultValue);
    }

    // Called once the value just read has been stored.
    void Stored(std::size_t index) const
    {
        if (m_host.settings != nullptr) {
            m_host.settings->ValueRead(kSettingKeys[index].section, kSettingKeys[index].key, m_origin);
        }
    }

    // Called once every value is stored: the keys the file left out, in one
    // line, and the values that leave nothing to compute. A missing file has
    // its own finding and lists no keys.
    void Finish(const TModelParams& p) const
    {
        if (!m_absent.empty()) {
            std::string names;
            for (const std::size_t index : m_absent) {
                names += names.empty() ? "" : ", ";
                names += std::string(kSettingKeys[index].section) + "." + kSettingKeys[index].key + "=" +
                    DefaultText(kSettingKeys[index].defaultValue);
            }
            Report(MakeFinding(FindingKind::KeysAbsent,
                m_absent.size() == 1 ? ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model",
                                                           "1 key is not in the file; the default is used for %1"),
                                           {names})
                                     : ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model",
                                                           "%1 keys are not in the file; the default is used for %2"),
                                           {std::to_string(m_absent.size()), names})));
        }
        // Negated comparisons, so that a NaN counts as well.
        if (!(p.x1 > 0)) {
            Report(MakeFinding(FindingKind::Meaningless,
                ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model",
                                    "x1=%1 is not above 0: every e is x1 times the error, so none means anything"),
                    {ShortestText(p.x1)})));
        }
        if (!(p.alfastep > 0)) {
            Report(MakeFinding(FindingKind::Meaningless,
                ShownLine().Add(QT_TRANSLATE_NOOP(
                                    "modal::Model", "alfastep=%1 is not above 0: the sweep stops after its first alfa"),
                    {ShortestText(p.alfastep)})));
        }
        if (!(p.tfinite > 0)) {
            Report(MakeFinding(FindingKind::Meaningless,
                ShownLine().Add(
                    QT_TRANSLATE_NOOP("modal::Model", "tfinite=%1 is not above 0: a run makes no step and its e is 0"),
                    {ShortestText(p.tfinite)})));
        }
    }

private:
    // [Band] and [Requirements]: the band study and the verdict read these themselves.
    static bool IsReadElsewhere(std::string_view section, std::string_view key)
    {
        return std::any_of(kKnownSettingKeys.begin() + kSettingKeys.size(), kKnownSettingKeys.end(),
            [&](const SettingKey& k) { return SameSettingName(k.section, section) && SameSettingName(k.key, key); });
    }

    static std::size_t IndexOf(std::string_view section, std::string_view key)
    {
        for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
            if (SameSettingName(kSettingKeys[i].section, section) && SameSettingName(kSettingKeys[i].key, key)) {
                return i;
            }
        }
        return kSettingKeys.size();
    }

    ValueOrigin Given(std::size_t index) const
    {
        return m_overrides[index] ? ValueOrigin::Override : ValueOrigin::File;
    }

    // The text a value is read from, with a finding when it will not read.
    std::optional<std::string> Text(std::size_t index)
    {
        m_origin = ValueOrigin::Default;
        std::optional<std::string> text = m_overrides[index]
            ? m_overrides[index]
            : m_file.ReadString(kSettingKeys[index].section, kSettingKeys[index].key);
        if (!text && m_file.found()) m_absent.push_back(index);
        if (text) {
            if (const auto problem = CheckValue(kSettingKeys[index], *text, m_host.decimalSeparator)) {
                Report(MakeFinding(problem->kind,
                    ValueFinding(kSettingKeys[index].key, *problem, DefaultText(kSettingKeys[index].defaultValue))));
            }
        }
        return text;
    }

    void Report(const SettingsFinding& finding) const
    {
        m_findings.push_back(finding);
        if (m_host.settings != nullptr) m_host.settings->Finding(finding);
    }

    const ModelHost& m_host;
    std::vector<SettingsFinding>& m_findings;
    const std::optional<ProfileFile> m_own;
    const ProfileFile& m_file;
    std::vector<std::size_t> m_absent; // keys the file does not give, in the order read
    std::array<std::optional<std::string>, kSettingKeys.size()> m_overrides;
    ValueOrigin m_origin = ValueOrigin::Default; // of the value read last
};

} // namespace

SettingsRead ReadSettings(const ModelHost& host, const TModelParams& previous)
{
    SettingsRead read{previous, {}, std::nullopt};
    try {
        SettingsLoad load(host, read.findings);
        TModelParams& p = read.params;
        // Each field is stored as it is read, so a fault leaves the earlier ones new.
        for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
            const SettingKey& key = kSettingKeys[i];
            if (!key.integer) {
                p.*key.real = load.Real(i);
            } else if (key.whole != nullptr) {
                p.*key.whole = load.Integer(i);
            } else {
                p.*key.real = Store(static_cast<Ext>(load.Integer(i)));
            }
            load.Stored(i);
        }
        load.Finish(p);

        p.dt = Store(Div(X(p.tay1), static_cast<Ext>(p.factor)));
    } catch (const ArithmeticFault& fault) {
        read.fault = fault;
    }
    return read;
}

void LogSettings(const TModelParams& p, const ModelHost& host)
{
    AddLogLine(host, "Расчет будет выполнен для следующих исходных данных:");
    AddLogLine(host, "x1=%.3f f0=%.3f Ku=%.3f Kf=%.3f a2=%.3f a1=%.3f tay1=%.3f tay2=%.3f u0=%.3f",
        {p.x1, p.f0, p.Ku, p.Kf, p.a2, p.a1, p.tay1, p.tay2, p.u0});
    AddLogLine(host, "Параметры интегрирования:");
    AddLogLine(host, "Кратность dt=%i dt=%.4f сек tfinite=%.2f сек", {p.factor, p.dt, p.tfinite});
}

void LoadSettings(TModelState& state, const ModelHost& host)
{
    SettingsRead read = ReadSettings(host, state.params);
    state.params = read.params;
    if (read.fault) throw *read.fault;
    LogSettings(state.params, host);
}

} // namespace modal
