/*
 * Keeps every fixed caption, heading, legend and axis label of the report as a compile-time char
 * array. They are grouped in the order of the report's numbered sections 1 to 6, followed by the
 * legends, the axes and the page footer. Because each array is inline constexpr, it has a single
 * definition however many files include the header. Entries with %1, %2 and so on are templates:
 * each numbered marker is a slot to fill, and the same number may appear more than once.
 */
#pragma once

// Every caption and sentence the design report writes, in the window's
// language, in one place. The figures' own lines (the log, the design
// check's lines) come from the model as the window shows them.

namespace modal::ui::report_text {

inline constexpr char kTitle[] = "Модальный метод синтеза: отчёт о синтезе регулятора";
inline constexpr char kMadeAt[] = "Дата и время: %1";
inline constexpr char kVersion[] = "Версия программы: %1";
// Used when the settings file was found; kSettingsMissing below takes the same path in %1 and adds
// that defaults were used instead.
inline constexpr char kSettingsFile[] = "Файл настроек: %1";
inline constexpr char kSettingsMissing[] = "Файл настроек: %1 (не найден, использованы значения по умолчанию)";
inline constexpr char kSha256[] = "SHA-256 файла настроек: %1";
inline constexpr char kHost[] = "Компьютер: %1";
// This line and the next are alternatives; the next one carries the given alfa text in %1.
inline constexpr char kChosenByOptimum[] = "Выбранная степень устойчивости: оптимум синтеза";
inline constexpr char kChosenByText[] = "Выбранная степень устойчивости: задана (%1)";

inline constexpr char kSettingsHeading[] = "1. Параметры";
inline constexpr char kColumnSection[] = "Раздел";
inline constexpr char kColumnKey[] = "Ключ";
inline constexpr char kColumnValue[] = "Значение";
inline constexpr char kColumnOrigin[] = "Источник";
// The three values of the Origin column: the value came from the file, from an override, or from
// the built-in default.
inline constexpr char kOriginFile[] = "файл";
inline constexpr char kOriginOverride[] = "замена";
inline constexpr char kOriginDefault[] = "по умолчанию";
// %1 is the step itself; for example, tay1 = 0.5 s with factor = 100 gives 0.005 s.
inline constexpr char kDerivedDt[] = "Шаг расчета dt = tay1 / factor = %1 с";
inline constexpr char kFindingsHeading[] = "Замечания к файлу настроек";
inline constexpr char kNoFindings[] = "Замечаний к файлу настроек нет.";
inline constexpr char kBandHeading[] = "Допуски [Band]";

inline constexpr char kFaultsHeading[] = "Сбои расчета";
// %1 takes one of the kPart names below and %2 the reason; the template adds the closing period
// itself, so a reason that ends in one prints two.
inline constexpr char kFaultLine[] = "%1: %2.";
inline constexpr char kPartSettings[] = "Чтение настроек";
inline constexpr char kPartSweep[] = "Перебор alfa";
inline constexpr char kPartAlfa[] = "Расчет коэффициентов";
inline constexpr char kPartResponse[] = "Проверка синтеза";
inline constexpr char kPartLoop[] = "Запасы устойчивости";
inline constexpr char kPartAlfaView[] = "Обзор по alfa";
inline constexpr char kPartBand[] = "Проверка по допускам";

inline constexpr char kSweepHeading[] = "2. Перебор степени устойчивости";
inline constexpr char kSweepChart[] = "Ошибка e и максимум управления max|u| по alfa";
inline constexpr char kNoPoints[] = "Перебор не дал ни одной точки.";
inline constexpr char kLogHeading[] = "Протокол расчета";
inline constexpr char kNotesHeading[] = "Примечания";

inline constexpr char kAlfaHeading[] = "3. Выбранная степень устойчивости и коэффициенты";
inline constexpr char kAlfaLine[] = "alfa=%1  Ke=%2  b2=%3  b1=%4";
inline constexpr char kOptimumLine[] = "alfaопт=%1  e=%2";
// Six slots in order: alfa, e, max|u|, Ke, b2, b1; the two adjacent literals join into one string
// at compile time.
inline constexpr char kRefinedLine[] = "Уточненный оптимум (наибольшее alfa, при котором max|u| не превышает u0): "
                                       "alfa=%1  e=%2  max|u|=%3  Ke=%4  b2=%5  b1=%6";
inline constexpr char kNoAlfa[] = "Степень устойчивости не выбрана: оптимум не найден.";
// %1 is the rejected text and %2 is why it does not give an alfa.
inline constexpr char kAlfaNotice[] = "Текст «%1» не задает степень устойчивости: %2.";

// Unlike the other numbered headings, this one carries a slot, for the alfa being checked.
inline constexpr char kCheckHeading[] = "4. Проверка синтеза при alfa=%1";
inline constexpr char kResponseChart[] = "Переходный процесс: q и u (моделирование и идеальный контур)";
inline constexpr char kPoleMapAll[] = "Полюса: все";
inline constexpr char kPoleMapSlow[] = "Полюса: вблизи нуля";
inline constexpr char kBodeMagnitude[] = "ЛАЧХ разомкнутого контура |L|, дБ";
inline constexpr char kBodePhase[] = "ЛФЧХ разомкнутого контура arg L, град";
inline constexpr char kNyquist[] = "Годограф Найквиста L(jw)";
inline constexpr char kFiguresHeading[] = "Показатели, полюса и запасы";

inline constexpr char kAlfaViewHeading[] = "5. Обзор по alfa";
inline constexpr char kPoleLocus[] = "Траектории полюсов при изменении alfa";
inline constexpr char kMarginsOverAlfa[] = "Запасы устойчивости по alfa";
inline constexpr char kBoundary[] = "Граница устойчивости непрерывного контура: %1";
inline constexpr char kBoundaryAsSimulated[] = "Граница устойчивости контура расчета (шаг Эйлера): %1";
inline constexpr char kBoundaryNone[] = "не найдена";
inline constexpr char kBoundaryNoLoop[] = "контура нет";

// kBandSectionHeadingRange is the same heading without the alfa slot, for when only the range is
// checked.
inline constexpr char kBandSectionHeading[] = "6. Допуски: проверка при alfa=%1 и по диапазону";
inline constexpr char kBandSectionHeadingRange[] = "6. Допуски: проверка по диапазону";
// Five slots: the total number of plants, the corner plants, the interior plants, the seed and the
// varied parameters; the wording counts the nominal plant within the total.
inline constexpr char kBandPlants[] = "Объектов %1: номинальный, углов %2, внутри %3 (seed %4); изменяются %5.";
// %1 is the parameter and %2 its tolerance in percent; the literal % sign is followed by a space
// rather than a digit, so it is not taken as a slot.
inline constexpr char kBandTolerance[] = "%1 ±%2 %";
inline constexpr char kBandAtAlfa[] = "Регулятор alfa=%1 на всех объектах";
inline constexpr char kBandDesignFault[] = "Синтез при alfa=%1 не выполнен: %2.";
// %2 appears three times and is the total plant count each time; %1, %3 and %4 count the completed
// plants, the stable plants and the plants within u0.
inline constexpr char kBandShares[] = "Завершились: %1 из %2; устойчивы: %3 из %2; max|u| не превышает u0: %4 из %2.";
// In this line and the next three, %2 is the number of the plant that gave the worst value.
inline constexpr char kBandWorstE[] = "Наибольшая ошибка e=%1 (объект %2)";
inline constexpr char kBandWorstU[] = "Наибольший max|u|=%1 (объект %2)";
inline constexpr char kBandWorstPole[] = "Самый правый доминирующий полюс Re=%1 (объект %2)";
inline constexpr char kBandWorstPm[] = "Наименьший запас по фазе %1 град (объект %2)";
inline constexpr char kBandNoneCompleted[] = "Ни один объект не завершил расчет.";
inline constexpr char kBandRange[] = "По диапазону alfa";
inline constexpr char kBandChart[] =
    "Ошибка e и max|u| номинального объекта внутри наименьших и наибольших по допускам";
// kBandRobustNoCoeffs is the same line without Ke, b2 and b1, for when those are not available.
inline constexpr char kBandRobust[] = "Робастный оптимум alfa=%1, худшее e=%2: Ke=%3 b2=%4 b1=%5";
inline constexpr char kBandRobustNoCoeffs[] = "Робастный оптимум alfa=%1, худшее e=%2";
inline constexpr char kBandNoRobust[] = "Робастный оптимум не найден: нет alfa, при котором завершаются все объекты.";
inline constexpr char kBandStalled[] = "Шаг alfastep перестал изменять alfa: диапазон оборван.";
inline constexpr char kBandRangeTooLong[] = "Диапазон alfa слишком длинен для проверки по допускам: она не выполнена.";

// Legends and axes.
inline constexpr char kLegendE[] = "e";
inline constexpr char kLegendUmax[] = "max|u|";
inline constexpr char kLegendU0[] = "u0";
inline constexpr char kLegendOptimum[] = "alfaопт";
inline constexpr char kLegendChosen[] = "alfa";
inline constexpr char kLegendQ[] = "q";
inline constexpr char kLegendU[] = "u";
inline constexpr char kLegendQIdeal[] = "q идеал.";
inline constexpr char kLegendUIdeal[] = "u идеал.";
inline constexpr char kLegendDesigned[] = "заданные";
inline constexpr char kLegendActual[] = "фактические";
inline constexpr char kLegendContinuous[] = "непрерывный";
inline constexpr char kLegendSimulated[] = "как в расчете";
inline constexpr char kLegendGmMark[] = "запас по усилению";
inline constexpr char kLegendPmMark[] = "запас по фазе";
inline constexpr char kLegendMsCircle[] = "окружность 1/Ms";
inline constexpr char kLegendGm[] = "запас по усилению, дБ";
inline constexpr char kLegendPm[] = "запас по фазе, град";
inline constexpr char kLegendBoundary[] = "граница";
inline constexpr char kLegendBoundarySimulated[] = "граница расчета";
inline constexpr char kLegendENominal[] = "e номин.";
inline constexpr char kLegendEMin[] = "e мин.";
inline constexpr char kLegendEMax[] = "e макс.";
inline constexpr char kLegendUNominal[] = "max|u| номин.";
inline constexpr char kLegendUMin[] = "max|u| мин.";
inline constexpr char kLegendUMax[] = "max|u| макс.";
inline constexpr char kLegendRobust[] = "робастный оптимум";
inline constexpr char kAxisAlfa[] = "alfa";
inline constexpr char kAxisTime[] = "t, с";
inline constexpr char kAxisW[] = "w, рад/с";
inline constexpr char kAxisRe[] = "Re";
inline constexpr char kAxisIm[] = "Im";

// %1 is the settings file; kPage below numbers each page as current of total.
inline constexpr char kFooter[] = "Отчёт по файлу настроек %1";
inline constexpr char kPage[] = "Стр. %1 из %2";

} // namespace modal::ui::report_text
