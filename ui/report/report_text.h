/*
 * Holds each caption, heading, legend and sentence of the PDF design report as a UTF-8 char array
 * whose value is the Russian source text itself, because QT_TRANSLATE_NOOP only marks the literal
 * for extraction and expands to it unchanged. The renderer passes each array with kContext to
 * QCoreApplication::translate at the moment it draws, so the installed translation decides the
 * language; with no translation installed, translate hands the Russian back. Texts with %1, %2
 * markers are filled afterwards with QString::arg, which fills the lowest-numbered marker first,
 * wherever it stands in the sentence.
 */
#pragma once

// Every caption and sentence the design report writes, in one place: Russian
// here, translated like the window's own texts, so that a report reads in the
// window's language throughout. The design check's lines, the findings and
// the notes on the sweep come from the model's templates and the window's
// notes; only the log stays as the log is.

#include <QtGlobal>

namespace modal::ui::report_text {

// The context that every text below is translated in.
inline constexpr char kContext[] = "modal::ui::ReportText";

// Drawn as the report's first line in a 15-point bold heading and also set as the PDF document's
// title, both through the translation. The context argument of every macro in this namespace must
// stay the same text as kContext, or the renderer's lookup finds no translation for that entry.
inline constexpr char kTitle[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Модальный метод синтеза: отчёт о синтезе регулятора");
// %1 takes the report's own moment of making as ReportTimeText writes it; the same moment later
// replaces the writer's creation date inside the PDF.
inline constexpr char kMadeAt[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Дата и время: %1");
// %1 is the program version; the PDF's creator field carries the same version after the program
// name.
inline constexpr char kVersion[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Версия программы: %1");
inline constexpr char kSettingsFile[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Файл настроек: %1");
// Chosen over kSettingsFile when the settings file was not found. Both take the settings path as
// %1 and are laid out as a path line, which may break inside the path to stay within the page
// width.
inline constexpr char kSettingsMissing[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Файл настроек: %1 (не найден, использованы значения по умолчанию)");
// Written only when the hash text is not empty, and as a path line, so a long hex digest wraps
// anywhere instead of running off the page.
inline constexpr char kSha256[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "SHA-256 файла настроек: %1");
inline constexpr char kHost[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Компьютер: %1");
// The title block shows this line when no alfa text was given, and kChosenByText, with that text
// as %1, when one was.
inline constexpr char kChosenByOptimum[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Выбранная степень устойчивости: оптимум синтеза");
inline constexpr char kChosenByText[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Выбранная степень устойчивости: задана (%1)");

// Heads the parameter table; the four column captions below form its bold first row, which gets a
// thin rule beneath it.
inline constexpr char kSettingsHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "1. Параметры");
inline constexpr char kColumnSection[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Раздел");
inline constexpr char kColumnKey[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Ключ");
inline constexpr char kColumnValue[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Значение");
inline constexpr char kColumnOrigin[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Источник");
// The last column tells where each value came from: the file, an override, or the default. The
// default text is also used for any origin that the renderer's switch does not list.
inline constexpr char kOriginFile[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "файл");
inline constexpr char kOriginOverride[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "замена");
inline constexpr char kOriginDefault[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "по умолчанию");
// %1 is the derived step written in its shortest text form; the line follows the parameter table.
inline constexpr char kDerivedDt[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Шаг расчета dt = tay1 / factor = %1 с");
inline constexpr char kFindingsHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Замечания к файлу настроек");
// Replaces the findings list when there are none; otherwise each finding is written as a bulleted,
// translated line under kFindingsHeading.
inline constexpr char kNoFindings[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Замечаний к файлу настроек нет.");
inline constexpr char kBandHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Допуски [Band]");

// The faults section is left out entirely when there are no faults, so this heading never stands
// over an empty list.
inline constexpr char kFaultsHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Сбои расчета");
// %1 takes the name of the part that failed and %2 its message; the closing full stop belongs to
// the pattern.
inline constexpr char kFaultLine[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "%1: %2.");
// The part names below translate a fault's part key: settings, sweep, alfa, response, loop and
// band map one to one, and any other key falls to the alfa overview's name.
inline constexpr char kPartSettings[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Чтение настроек");
inline constexpr char kPartSweep[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Перебор alfa");
inline constexpr char kPartAlfa[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Расчет коэффициентов");
inline constexpr char kPartResponse[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Проверка синтеза");
inline constexpr char kPartLoop[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Запасы устойчивости");
inline constexpr char kPartAlfaView[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Обзор по alfa");
inline constexpr char kPartBand[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Проверка по допускам");
inline constexpr char kPartImplementation[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Реализация с периодом Ts");

// Section 2. Under it come the sweep chart, with e on the left axis and max|u| with u0 on the
// right (or kNoPoints when the sweep gave nothing), then the log in the monospace font, then the
// notes if there are any.
inline constexpr char kSweepHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "2. Перебор степени устойчивости");
inline constexpr char kSweepChart[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Ошибка e и максимум управления max|u| по alfa");
inline constexpr char kNoPoints[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Перебор не дал ни одной точки.");
inline constexpr char kLogHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Протокол расчета");
inline constexpr char kNotesHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Примечания");

// Section numbers are part of each heading's text; the renderer does not count them.
inline constexpr char kAlfaHeading[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "3. Выбранная степень устойчивости и коэффициенты");
// Filled with alfa and Ke at five decimals, then b2 and b1 at ten, in that order.
inline constexpr char kAlfaLine[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "alfa=%1  Ke=%2  b2=%3  b1=%4");
// Shown only when alfa came from the sweep's optimum rather than from text, with the optimum alfa
// and its e, both at five decimals.
inline constexpr char kOptimumLine[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "alfaопт=%1  e=%2");
// The markers stand out of order. The renderer passes the refined alfa, e, max|u|, Ke, b2 and b1
// first, filling %1 to %6 at the end of the sentence. It then passes the next alfa above and its
// max|u|, filling %7 and %8 inside the parentheses.
inline constexpr char kRefinedLine[] = QT_TRANSLATE_NOOP("modal::ui::ReportText",
    "Уточненный оптимум (здесь max|u| пересекает u0: при следующем числе, alfa=%7, "
    "max|u|=%8 уже превышает u0): alfa=%1  e=%2  max|u|=%3  Ke=%4  b2=%5  b1=%6");
// Written only when no alfa was chosen and no alfa text was given; for a rejected text,
// kAlfaNotice speaks instead.
inline constexpr char kNoAlfa[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Степень устойчивости не выбрана: оптимум не найден.");
// %1 is the text as given and %2 the reason it was rejected; section 3 ends after this line,
// without the log or the coefficients.
inline constexpr char kAlfaNotice[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Текст «%1» не задает степень устойчивости: %2.");

// %1 is the chosen alfa at five decimals; the whole of section 4 is left out when there is no
// design check.
inline constexpr char kCheckHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "4. Проверка синтеза при alfa=%1");
inline constexpr char kResponseChart[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Переходный процесс: q и u (моделирование и идеальный контур)");
// The two pole maps share a row. The first shows all poles; the second zooms on the origin, with a
// span of three times the largest of |alfa| and the dominant pole's real and imaginary parts.
inline constexpr char kPoleMapAll[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Полюса: все");
inline constexpr char kPoleMapSlow[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Полюса: вблизи нуля");
// The magnitude and phase charts share a row on a logarithmic frequency axis. Each plots the
// continuous curve and, when present, the curve as simulated.
inline constexpr char kBodeMagnitude[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "ЛАЧХ разомкнутого контура |L|, дБ");
inline constexpr char kBodePhase[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "ЛФЧХ разомкнутого контура arg L, град");
// Drawn below the Bode pair on a fixed window, Re from -3 to 1 and Im from -2 to 2, at equal
// scale, with the unit circle and the point -1.
inline constexpr char kNyquist[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Годограф Найквиста L(jw)");
inline constexpr char kFiguresHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Показатели, полюса и запасы");

inline constexpr char kRealLoopHeading[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "4.1. Реальный контур при alfa=%1");
inline constexpr char kRealLoopChart[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Реальный контур: q и u, запрошенное и поданное");
inline constexpr char kSensitivityChart[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Функции чувствительности S, T, CS, PS");
inline constexpr char kAxisDb[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "|·|, дБ");
inline constexpr char kLegendSetPoint[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "уставка");
inline constexpr char kLegendLoadStep[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "нагрузка");
// This heading, with %1 for alfa, and the one without a marker form a pair, so the implementation
// part can be headed whether or not an alfa was chosen.
inline constexpr char kImplHeading[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "4.2. Реализация при alfa=%1: регулятор с периодом Ts");
inline constexpr char kImplHeadingNoAlfa[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "4.2. Реализация: регулятор с периодом Ts");
// Three markers in order: the sample period Ts in seconds, the derivative filter time Td in
// seconds, then the text for the one-sample computation delay.
inline constexpr char kImplSetup[] = QT_TRANSLATE_NOOP("modal::ui::ReportText",
    "Период выборки Ts=%1 с, фильтр производных Td=%2 с, задержка вычисления на один такт: %3.");
// %1 is the reason the sampled loop was not computed; the full stop belongs to the pattern.
inline constexpr char kImplProblem[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Дискретный контур не рассчитан: %1.");
inline constexpr char kImplNoAlfa[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Степень устойчивости не выбрана: реализовать нечего.");
inline constexpr char kImplEquation[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Разностное уравнение регулятора");
inline constexpr char kImplFigures[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Дискретный контур рядом с непрерывным");
// Column captions of the table that sets the sampled loop beside the continuous one; the figure
// texts that follow name its rows.
inline constexpr char kColumnFigure[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Показатель");
inline constexpr char kColumnSampled[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "дискретный");
inline constexpr char kColumnContinuous[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "непрерывный");
inline constexpr char kColumnDifference[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "разность");
inline constexpr char kImplAppliedPeak[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "max|sat(u)|");
inline constexpr char kImplOvershoot[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "перерегулирование, %");
inline constexpr char kImplSettling[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "время установления (2 %), с");
inline constexpr char kImplGm[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "запас по усилению, раз");
inline constexpr char kImplPm[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "запас по фазе, град");
inline constexpr char kImplDm[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "запас по запаздыванию, с");
inline constexpr char kImplClosedLoop[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "замкнутый контур");
inline constexpr char kImplStable[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "устойчив");
inline constexpr char kImplUnstable[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "неустойчив");
inline constexpr char kImplPeriod[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Выбор периода Ts");
// Here %2, the continuous phase margin, stands before %1, the allowed loss in degrees, so the
// first arg still fills the later marker. %3 takes the result text, for which kImplSeconds and
// kImplNotFound are provided.
inline constexpr char kImplLargestTs[] = QT_TRANSLATE_NOOP("modal::ui::ReportText",
    "Наибольший Ts, при котором запас по фазе меньше непрерывного (%2 град) не более чем на %1 град: %3");
// Same markers as the line above, for the search that also demands that the requirements be met.
inline constexpr char kImplLargestTsRequirements[] = QT_TRANSLATE_NOOP("modal::ui::ReportText",
    "Наибольший Ts, при котором запас по фазе меньше непрерывного (%2 град) не более чем на %1 град и требования "
    "выполнены: %3");
inline constexpr char kImplVerdictPass[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Требования: дискретный контур им удовлетворяет");
// %1 takes what the sampled loop fails to satisfy.
inline constexpr char kImplVerdictFail[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Требования: дискретный контур не удовлетворяет %1");
inline constexpr char kImplNotFound[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "не найден");
inline constexpr char kImplSeconds[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "%1 с");
inline constexpr char kColumnTs[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Ts, с");
inline constexpr char kColumnKeeps[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "сохраняет запас");
inline constexpr char kYes[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "да");
inline constexpr char kNo[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "нет");
inline constexpr char kImplSampledChart[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Дискретный контур: q и удерживаемое u по тактам Ts");
inline constexpr char kImplContinuousChart[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Непрерывный контур (идеальный): q и u");
inline constexpr char kLegendUHeld[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "u удерж.");
inline constexpr char kAlfaViewHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "5. Обзор по alfa");
inline constexpr char kPoleLocus[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Траектории полюсов при изменении alfa");
inline constexpr char kMarginsOverAlfa[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Запасы устойчивости по alfa");
// %1 takes one of three texts: the boundary as alfa=value at five decimals, kBoundaryNone when no
// boundary alfa was found, or kBoundaryNoLoop when there is no loop at all.
inline constexpr char kBoundary[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Граница устойчивости непрерывного контура: %1");
// Filled like kBoundary, for the loop as computed with the Euler step.
inline constexpr char kBoundaryAsSimulated[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Граница устойчивости контура расчета (шаг Эйлера): %1");
inline constexpr char kBoundaryNone[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "не найдена");
inline constexpr char kBoundaryNoLoop[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "контура нет");

// Chosen when an alfa was chosen, with that alfa as %1; kBandSectionHeadingRange is used
// otherwise.
inline constexpr char kBandSectionHeading[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "6. Допуски: проверка при alfa=%1 и по диапазону");
inline constexpr char kBandSectionHeadingRange[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "6. Допуски: проверка по диапазону");
// Markers in order: the number of plants; the corner count, computed as 2 to the power of the
// number of varying values (3 varying values give 8); the number of inner samples; the seed; the
// comma-joined list of kBandTolerance entries.
inline constexpr char kBandPlants[] = QT_TRANSLATE_NOOP(
    "modal::ui::ReportText", "Объектов %1: номинальный, углов %2, внутри %3 (seed %4); изменяются %5.");
// %1 is the value's name and %2 its tolerance in shortest text; only values with a tolerance above
// zero are listed.
inline constexpr char kBandTolerance[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "%1 ±%2 %");
inline constexpr char kBandAtAlfa[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Регулятор alfa=%1 на всех объектах");
inline constexpr char kBandDesignFault[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Синтез при alfa=%1 не выполнен: %2.");
// %2, the plant count, appears three times. After %1 takes the completed count, one arg call fills
// all three, because QString::arg replaces every occurrence of the lowest marker. %3 then takes
// the stable count and %4 the count that stayed within u0.
inline constexpr char kBandShares[] = QT_TRANSLATE_NOOP(
    "modal::ui::ReportText", "Завершились: %1 из %2; устойчивы: %3 из %2; max|u| не превышает u0: %4 из %2.");
// Each worst-case line takes the value and the plant's index. kBandNoneCompleted replaces the e
// and max|u| lines when neither exists.
inline constexpr char kBandWorstE[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Наибольшая ошибка e=%1 (объект %2)");
// %1 is the failure probability, %2 and %3 the ends of the Wilson interval, %4 the number of
// failures and %5 the number of random plants.
inline constexpr char kBandFailure[] = QT_TRANSLATE_NOOP("modal::ui::ReportText",
    "Вероятность отказа %1 (95 % интервал Уилсона %2–%3); отказали: %4, случайных объектов: %5");
inline constexpr char kBandMaxFailure[] = QT_TRANSLATE_NOOP(
    "modal::ui::ReportText", "Наименьшее среднее e=%1 при вероятности отказа ниже %2: alfa=%3");
inline constexpr char kBandNoMaxFailure[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Нет alfa с вероятностью отказа ниже %1.");
inline constexpr char kBandWorstU[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Наибольший max|u|=%1 (объект %2)");
inline constexpr char kBandWorstPole[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Самый правый доминирующий полюс Re=%1 (объект %2)");
inline constexpr char kBandWorstPm[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Наименьший запас по фазе %1 град (объект %2)");
inline constexpr char kBandNoneCompleted[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Ни один объект не завершил расчет.");
// Subheading of the range part. Under it comes either kBandRangeTooLong, after which the section
// ends, or the band chart, the stalled note and the robust optimum line.
inline constexpr char kBandRange[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "По диапазону alfa");
inline constexpr char kBandChart[] = QT_TRANSLATE_NOOP(
    "modal::ui::ReportText", "Ошибка e и max|u| номинального объекта внутри наименьших и наибольших по допускам");
// Filled with the robust alfa and its worst e at five decimals, then Ke at five and b2 and b1 at
// ten. kBandRobustNoCoeffs is used when no coefficients came with the optimum, and kBandNoRobust
// when the robust search did not improve.
inline constexpr char kBandRobust[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Робастный оптимум alfa=%1, худшее e=%2: Ke=%3 b2=%4 b1=%5");
inline constexpr char kBandRobustNoCoeffs[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Робастный оптимум alfa=%1, худшее e=%2");
inline constexpr char kBandNoRobust[] = QT_TRANSLATE_NOOP(
    "modal::ui::ReportText", "Робастный оптимум не найден: нет alfa, при котором завершаются все объекты.");
inline constexpr char kBandStalled[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Шаг alfastep перестал изменять alfa: диапазон оборван.");
inline constexpr char kBandRangeTooLong[] = QT_TRANSLATE_NOOP(
    "modal::ui::ReportText", "Диапазон alfa слишком длинен для проверки по допускам: она не выполнена.");

// Legends and axes.
inline constexpr char kLegendE[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "e");
// Besides labelling the line, this text is joined with kLegendU0 by a comma to title the right
// axis of the sweep and band charts.
inline constexpr char kLegendUmax[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "max|u|");
inline constexpr char kLegendU0[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "u0");
// kLegendOptimum, kLegendChosen and kLegendRobust label vertical marks in the form name=value,
// with the value at three decimals.
inline constexpr char kLegendOptimum[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "alfaопт");
inline constexpr char kLegendChosen[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "alfa");
inline constexpr char kLegendQ[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "q");
inline constexpr char kLegendU[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "u");
inline constexpr char kLegendQIdeal[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "q идеал.");
inline constexpr char kLegendUIdeal[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "u идеал.");
inline constexpr char kLegendDesigned[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "заданные");
inline constexpr char kLegendActual[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "фактические");
inline constexpr char kLegendContinuous[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "непрерывный");
inline constexpr char kLegendSimulated[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "как в расчете");
// The gain and phase margin bars and the 1/Ms circle carry these names only on the continuous
// curve; the simulated curve's marks are drawn unnamed, in that curve's colour.
inline constexpr char kLegendGmMark[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "запас по усилению");
inline constexpr char kLegendPmMark[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "запас по фазе");
inline constexpr char kLegendMsCircle[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "окружность 1/Ms");
// Axis titles of the margins-over-alfa chart. The gain margin is plotted as 20·log10 of its ratio,
// so a ratio of 2 shows as about 6.02 dB.
inline constexpr char kLegendGm[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "запас по усилению, дБ");
inline constexpr char kLegendPm[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "запас по фазе, град");
inline constexpr char kLegendBoundary[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "граница");
inline constexpr char kLegendBoundarySimulated[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "граница расчета");
inline constexpr char kLegendENominal[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "e номин.");
inline constexpr char kLegendEMin[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "e мин.");
inline constexpr char kLegendEMax[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "e макс.");
inline constexpr char kLegendUNominal[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "max|u| номин.");
inline constexpr char kLegendUMin[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "max|u| мин.");
inline constexpr char kLegendUMax[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "max|u| макс.");
inline constexpr char kLegendRobust[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "робастный оптимум");
inline constexpr char kAxisAlfa[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "alfa");
inline constexpr char kAxisTime[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "t, с");
inline constexpr char kAxisW[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "w, рад/с");
inline constexpr char kAxisRe[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Re");
inline constexpr char kAxisIm[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Im");

// The sign-off sheet, the first page.
inline constexpr char kSheetHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Лист утверждения");
inline constexpr char kAuthor[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Автор");
inline constexpr char kReviewer[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Проверил");
inline constexpr char kRevision[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Редакция");
inline constexpr char kSignature[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Подпись, дата");
// %1 is the locale the settings were read in and %2 its decimal separator.
inline constexpr char kReadWith[] = QT_TRANSLATE_NOOP(
    "modal::ui::ReportText", "Настройки прочитаны в локали %1, десятичный разделитель «%2»");
inline constexpr char kAbsolutePath[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Полный путь файла настроек: %1");
inline constexpr char kCandidatesHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Кандидаты alfa");
inline constexpr char kColumnCandidate[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Кандидат");
inline constexpr char kColumnUIdeal[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "max|u| идеал.");
inline constexpr char kColumnUSimulated[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "max|u| расч.");
inline constexpr char kColumnPm[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "PM, °");
inline constexpr char kColumnGm[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "GM, дБ");
inline constexpr char kColumnDamping[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "демпф.");
inline constexpr char kCandidateOptimum[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "aопт (правило)");
inline constexpr char kCandidateRefined[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "уточн. предел");
inline constexpr char kCandidateRecommended[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "рекомендуемое");
inline constexpr char kCandidateBand[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "по допускам");
// %1 takes the list of requirements that cannot be met together.
inline constexpr char kConflicts[] = QT_TRANSLATE_NOOP(
    "modal::ui::ReportText", "Ни одно alfa перебора не выполняет всех требований; вместе не выполнимы: %1.");
inline constexpr char kCandidateChosen[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "заданное alfa");
inline constexpr char kColumnVerdict[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "итог");
inline constexpr char kRequirementsHeading[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Требования и итог при alfa = %1");
inline constexpr char kRequirementsNone[] = QT_TRANSLATE_NOOP(
    "modal::ui::ReportText", "Требования не заданы ([Requirements]); пик управления |u| ≤ u0 проверяется всегда.");
inline constexpr char kColumnRequirement[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Требование");
inline constexpr char kColumnLimit[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "предел");
inline constexpr char kColumnActual[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "значение");
inline constexpr char kColumnSlack[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "запас");
inline constexpr char kUmaxRequirement[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "umax: идеальный max|u| ≤ u0");
inline constexpr char kVerdictPass[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Итог: при alfa = %1 все требования выполнены.");
// Like kVerdictPass, %1 takes the alfa; %2 takes the requirements that were not met.
inline constexpr char kVerdictFail[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Итог: при alfa = %1 не выполнены: %2.");
// %1 is the recommended candidate's name and %2 its alfa.
inline constexpr char kRecommend[] = QT_TRANSLATE_NOOP("modal::ui::ReportText",
    "Отчёт рекомендует кандидата «%1» (alfa = %2): из кандидатов, выполняющих все требования, у него наименьшая ошибка e.");
inline constexpr char kRecommendNone[] = QT_TRANSLATE_NOOP("modal::ui::ReportText",
    "Отчёт не рекомендует ни одного кандидата: ни один не выполняет всех требований; регулятор ниже утверждать нельзя.");
inline constexpr char kNoValue[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "—");
inline constexpr char kNoCandidates[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Перебор не дал ни одного кандидата.");
inline constexpr char kControllerHeading[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Регулятор для реализации");
// %1 is alfa. The law uses primes for the backward differences that kControllerTerms explains; in
// that text, %1 is the step dt.
inline constexpr char kControllerLaw[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "u = Ke·(1 − m4 − b1·m4′ − b2·m4″), при alfa = %1:");
inline constexpr char kControllerTerms[] = QT_TRANSLATE_NOOP("modal::ui::ReportText",
    "m4 — выход измерительной цепи, задание — единичный скачок; m4′ и m4″ — разности назад по шагу dt = %1 с.");
inline constexpr char kNoController[] =
    QT_TRANSLATE_NOOP("modal::ui::ReportText", "Степень устойчивости не выбрана: регулятора нет.");

// %1 is the settings path. In each footer, the middle of a long path is elided to leave room for
// the page number.
inline constexpr char kFooter[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Отчёт по файлу настроек %1");
// %1 is the current page and %2 the total. On the counting pass the total is not yet known, and a
// question mark is shown instead.
inline constexpr char kPage[] = QT_TRANSLATE_NOOP("modal::ui::ReportText", "Стр. %1 из %2");

} // namespace modal::ui::report_text
