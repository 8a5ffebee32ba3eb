#include "model/arith.h"
#include "model/commands.h"
#include "model/log_format.h"
#include "model/number_text.h"
#include "model/settings.h"

namespace modal {

namespace {

// A real setting is read as a double (a value with no valid number gives the
// default) and rounded to float when stored; either rounding may overflow.
float ReadReal(
    const ProfileFile& file, const ModelHost& host, const char* section, const char* key, double defaultValue)
{
    double value = defaultValue;
    if (const auto text = file.ReadString(section, key)) {
        if (const auto parsed = ParseReal(*text, host.decimalSeparator, false)) value = StoreDouble(*parsed);
    }
    return Store(value);
}

std::int32_t ReadInteger(const ProfileFile& file, const char* section, const char* key, std::int32_t defaultValue)
{
    if (const auto text = file.ReadString(section, key)) {
        if (const auto parsed = ParseInteger(*text)) return *parsed;
    }
    return defaultValue;
}

} // namespace

void LoadSettings(TModelState& state, const ModelHost& host)
{
    const ProfileFile file(host.settingsPath);
    TModelParams& p = state.params;
    // Each field is stored as it is read, so a fault leaves the earlier ones new.
    p.x1 = ReadReal(file, host, "Data", "x1", 0.1);
    p.f0 = ReadReal(file, host, "Data", "f0", 0.1);
    p.Ku = ReadReal(file, host, "Data", "Ku", 0.1);
    p.Kf = ReadReal(file, host, "Data", "Kf", 0.1);
    p.u0 = ReadReal(file, host, "Data", "u0", 0.1);
    p.a2 = ReadReal(file, host, "L1P", "a2", 0.1);
    p.a1 = ReadReal(file, host, "L1P", "a1", 0.1);
    p.tay1 = ReadReal(file, host, "L2P", "tay1", 0.001);
    p.tay2 = ReadReal(file, host, "L2P", "tay2", 0.002);
    p.alfa1 = ReadReal(file, host, "alfa", "alfa1", 0.1);
    p.alfa2 = ReadReal(file, host, "alfa", "alfa2", 0.1);
    p.alfastep = ReadReal(file, host, "alfa", "alfastep", 0.1);
    p.factor = ReadInteger(file, "Model", "factor", 10);
    p.tfinite = Store(static_cast<Ext>(ReadInteger(file, "Model", "tfinite", 10)));

    p.dt = Store(Div(X(p.tay1), static_cast<Ext>(p.factor)));

    AddLogLine(host, "Расчет будет выполнен для следующих исходных данных:");
    AddLogLine(host, "x1=%.3f f0=%.3f Ku=%.3f Kf=%.3f a2=%.3f a1=%.3f tay1=%.3f tay2=%.3f u0=%.3f",
        {p.x1, p.f0, p.Ku, p.Kf, p.a2, p.a1, p.tay1, p.tay2, p.u0});
    AddLogLine(host, "Параметры интегрирования:");
    AddLogLine(host, "Кратность dt=%i dt=%.4f сек tfinite=%.2f сек", {p.factor, p.dt, p.tfinite});
}

} // namespace modal
