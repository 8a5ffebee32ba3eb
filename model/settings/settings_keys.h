#pragma once

// The one table of the settings file's fields: each row names its section
// and key, its type and default, the value it fills, what the parameters
// dialog says of it and the range it must keep. The loader, the findings,
// the report, the dialog, the band study and the man page's list all follow
// it: a new setting is one new row.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "model/core/shown_text.h"
#include "model/core/state.h"

namespace modal {

// The most points inside the box a band may ask for.
inline constexpr std::int32_t kMaxBandSamples = 10'000'000;

struct SettingKey {
    const char* section;
    const char* key;
    bool integer; // read as a 32-bit integer; the rest are reals
    double defaultValue;
    // The value the row fills: a real (an integer row may fill one, as
    // tfinite does) or a whole number. A [Band] tolerance names the plant
    // value it widens.
    float TModelParams::*real = nullptr;
    std::int32_t TModelParams::*whole = nullptr;
    // What the parameters dialog says of it, and its unit ("" when none),
    // both marked for translation; nullptr for a key shown with its default alone.
    const char* meaning = nullptr;
    const char* unit = "";
    // The values the row accepts: from low up to high, high itself only
    // when highIncluded. Outside it a value is a finding (only [Band] checks).
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool highIncluded = true;
    // A row that takes a word: the words it accepts, separated by blanks (in
    // any letter case). Its value is the word's place in the list, and
    // defaultValue is the default word's place. nullptr for a number.
    const char* words = nullptr;
    // A row that takes a number or one of its words (a prefilter's time
    // constant or `auto`): a number is its value, a word stands for itself.
    bool numberToo = false;
};

// The values of the model, in the order they are read, with the dialog's
// words of each. The units follow from the plant a2·q‴ + a1·q″ + q′ = Ku·u
// in seconds: each term is q per second, so a2 is in s², a1 in s and Ku in
// units of q per unit of u per second; the roots placed at −alfa make alfa a
// rate, 1/s. q and u keep the units of the user's plant (the set point is a
// unit step of q), and u0 bounds |u|.
inline constexpr std::array<SettingKey, 14> kSettingKeys{{
    {"Data", "x1", false, 0.1, &TModelParams::x1, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "масштаб ошибки: e считается для скачка задания x1")},
    {"Data", "f0", false, 0.1, &TModelParams::f0, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "скачок нагрузки f реального контура; перебор его не учитывает")},
    {"Data", "Ku", false, 0.1, &TModelParams::Ku, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "коэффициент усиления объекта"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "ед. q/(ед. u·с)")},
    {"Data", "Kf", false, 0.1, &TModelParams::Kf, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "коэффициент нагрузки на входе объекта в реальном контуре"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "ед. q/(ед. f·с)")},
    {"Data", "u0", false, 0.1, &TModelParams::u0, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "предел управления"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "ед. u")},
    {"L1P", "a2", false, 0.1, &TModelParams::a2, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "коэффициент объекта при третьей производной"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "с²")},
    {"L1P", "a1", false, 0.1, &TModelParams::a1, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "коэффициент объекта при второй производной"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "с")},
    {"L2P", "tay1", false, 0.001, &TModelParams::tay1, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "постоянная времени первых двух звеньев измерительной цепи"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "с")},
    {"L2P", "tay2", false, 0.002, &TModelParams::tay2, nullptr,
        QT_TRANSLATE_NOOP(
            "modal::ui::ParametersDialog", "постоянная времени последних трёх звеньев измерительной цепи"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "с")},
    {"alfa", "alfa1", false, 0.1, &TModelParams::alfa1, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "первое alfa перебора"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "1/с")},
    {"alfa", "alfa2", false, 0.1, &TModelParams::alfa2, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "перебор идёт, пока alfa < alfa2"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "1/с")},
    {"alfa", "alfastep", false, 0.1, &TModelParams::alfastep, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "шаг alfa"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "1/с")},
    {"Model", "factor", true, 10, nullptr, &TModelParams::factor,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "шагов интегрирования на tay1 (целое)")},
    {"Model", "tfinite", true, 10, &TModelParams::tfinite, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "время моделирования одного прогона (целое)"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "с")},
}};

// Every value of the model fills exactly one field, a whole number only from an integer.
static_assert(std::all_of(kSettingKeys.begin(), kSettingKeys.end(), [](const SettingKey& k) {
    return (k.real != nullptr) != (k.whole != nullptr) && (k.whole == nullptr || k.integer);
}));

// The tolerance band: relative tolerances in percent of the plant's values
// (0 keeps a value exact), the number of plants drawn inside the box and the
// seed of their sequence, how the samples spread over the box (the Halton
// points of today's corners study, or drawn uniform or normal, the tolerance
// 3 sigma) and the probability of failing the robust choice tolerates (above
// 0, below 1). Only the band study reads them, and their absence is never a
// finding. The tolerances come first; each names the plant value it widens.
inline constexpr std::array<SettingKey, 9> kBandKeys{{
    {"Band", "Ku", false, 0, &TModelParams::Ku, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "допуск на Ku объекта, в процентах его значения"), "%", 0,
        100, false},
    {"Band", "a1", false, 0, &TModelParams::a1, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "допуск на a1 объекта, в процентах его значения"), "%", 0,
        100, false},
    {"Band", "a2", false, 0, &TModelParams::a2, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "допуск на a2 объекта, в процентах его значения"), "%", 0,
        100, false},
    {"Band", "tay1", false, 0, &TModelParams::tay1, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "допуск на tay1, в процентах его значения"), "%", 0, 100,
        false},
    {"Band", "tay2", false, 0, &TModelParams::tay2, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "допуск на tay2, в процентах его значения"), "%", 0, 100,
        false},
    {"Band", "samples", true, 64, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "число объектов, выбираемых внутри допусков"), "", 0,
        kMaxBandSamples, true},
    {"Band", "seed", true, 1, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "начальное значение последовательности выбора объектов")},
    {"Band", "distribution", false, 0, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "как выбираются объекты внутри допусков: corners, uniform или normal"),
        "", 0, 2, true, "corners uniform normal"},
    {"Band", "max_failure", false, 0.01, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "допустимая вероятность отказа при выборе alfa"), "", 0, 1,
        false},
}};

// What the engineer requires of a design, each key optional: an absent key
// is not required and never a finding. A row has no default (NaN); the
// minimum margins and damping, the maximum peak sensitivity, overshoot,
// settling time and error. The verdict (model/verdict/verdict.h) judges a
// design against them; the peak control |u| <= u0 is always required.
inline constexpr double kNotRequired = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();
inline constexpr std::array<SettingKey, 8> kRequirementKeys{{
    {"Requirements", "pm_min", false, kNotRequired, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "наименьший допустимый запас по фазе"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "°"), 0, 180, true},
    {"Requirements", "gm_min_db", false, kNotRequired, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "наименьший допустимый запас по усилению"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "дБ"), 0, kUnbounded, true},
    {"Requirements", "dm_min", false, kNotRequired, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "наименьший допустимый запас по запаздыванию"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "с"), 0, kUnbounded, true},
    {"Requirements", "ms_max", false, kNotRequired, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "наибольший допустимый пик функции чувствительности Ms"), "",
        1, kUnbounded, true},
    {"Requirements", "damping_min", false, kNotRequired, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "наименьшее допустимое демпфирование доминирующего полюса"),
        "", 0, 1, true},
    {"Requirements", "overshoot_max", false, kNotRequired, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "наибольшее допустимое перерегулирование"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "%"), 0, kUnbounded, true},
    {"Requirements", "settling_max", false, kNotRequired, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "наибольшее допустимое время установления (±2 %)"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "с"), 0, kUnbounded, true},
    {"Requirements", "e_max", false, kNotRequired, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "наибольшая допустимая интегральная ошибка e"), "", 0,
        kUnbounded, true},
}};

// The real loop beside the run: the actuator saturating at u0 (1) or not
// (0), the set-point prefilter's time constant (0: none; `auto`: the
// smallest that keeps the unsaturated peak |u| within u0), the load step's
// time (none: half of tfinite; the step is Kf f0 at the plant's input), the
// measurement noise's RMS and seed, and the derivative filter's time
// constant (0: the ideal derivatives, which noise needs above 0). Only the
// real loop reads them, and their absence is never a finding.
inline constexpr std::array<SettingKey, 6> kRealLoopKeys{{
    {"RealLoop", "saturation", true, 1, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "насыщение исполнительного устройства на u0: 1 да, 0 нет"),
        "", 0, 1, true},
    {"RealLoop", "prefilter", false, 0, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog",
            "постоянная времени фильтра задания 1/(Tp·s + 1)³; 0 без фильтра, auto подбирает её по u0"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "с"), 0, kUnbounded, true, "auto", true},
    {"RealLoop", "disturbance_time", false, kNotRequired, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "момент скачка нагрузки Kf·f0"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "с"), 0, kUnbounded, true},
    {"RealLoop", "noise_rms", false, 0, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "СКЗ шума измерения m4, в единицах q; 0 без шума"), "", 0,
        kUnbounded, true},
    {"RealLoop", "noise_seed", true, 1, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "начальное значение последовательности шума")},
    {"RealLoop", "derivative_filter", false, 0, nullptr, nullptr,
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog",
            "постоянная времени фильтра производных (Td·s + 1)²; 0 идеальные производные"),
        QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "с"), 0, kUnbounded, true},
}};

// The place of `word` among the words of a word-valued row, in any letter case.
constexpr std::optional<std::size_t> SettingWordIndex(const SettingKey& key, std::string_view word)
{
    if (key.words == nullptr || word.empty()) return std::nullopt;
    const std::string_view words = key.words;
    std::size_t place = 0;
    for (std::size_t start = 0; start < words.size(); ++place) {
        std::size_t end = words.find(' ', start);
        if (end == std::string_view::npos) end = words.size();
        const std::string_view candidate = words.substr(start, end - start);
        if (candidate.size() == word.size() && std::equal(candidate.begin(), candidate.end(), word.begin(),
                [](char a, char b) { return a == ((b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : b); })) {
            return place;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// The word at `place` of a word-valued row.
constexpr std::string_view SettingWord(const SettingKey& key, std::size_t place)
{
    std::string_view words = key.words;
    for (; place > 0; --place)
        words.remove_prefix(words.find(' ') + 1);
    return words.substr(0, words.find(' '));
}

// The row of a table whose key is `key`: its index, or the table's size when none is.
template <std::size_t N>
constexpr std::size_t SettingIndex(const std::array<SettingKey, N>& table, std::string_view key)
{
    return static_cast<std::size_t>(
        std::find_if(table.begin(), table.end(), [&](const SettingKey& k) { return key == k.key; }) - table.begin());
}

// The tolerances of [Band]: the rows that widen a plant value, all before the rest.
inline constexpr std::size_t kBandValues = static_cast<std::size_t>(
    std::count_if(kBandKeys.begin(), kBandKeys.end(), [](const SettingKey& k) { return k.real != nullptr; }));
static_assert(std::all_of(
    kBandKeys.begin(), kBandKeys.begin() + kBandValues, [](const SettingKey& k) { return k.real != nullptr; }));

// Every key the settings file may hold: a file with [Band], [Requirements]
// or [RealLoop] reads without findings about them whichever command reads it.
inline constexpr std::size_t kKnownSettingCount =
    kSettingKeys.size() + kBandKeys.size() + kRequirementKeys.size() + kRealLoopKeys.size();
inline constexpr std::array<SettingKey, kKnownSettingCount> kKnownSettingKeys = [] {
    std::array<SettingKey, kKnownSettingCount> all{};
    std::size_t n = 0;
    for (const SettingKey& k : kSettingKeys)
        all[n++] = k;
    for (const SettingKey& k : kBandKeys)
        all[n++] = k;
    for (const SettingKey& k : kRequirementKeys)
        all[n++] = k;
    for (const SettingKey& k : kRealLoopKeys)
        all[n++] = k;
    return all;
}();

} // namespace modal
