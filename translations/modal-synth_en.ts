<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>modal::Model</name>
    <message>
        <source>Идеальный отклик не определен: a2, tay1, tay2 или dt равны нулю</source>
        <translation>Ideal response undefined: a2, tay1, tay2 or dt is zero</translation>
    </message>
    <message>
        <source>Идеальный отклик (непрерывная модель, двойная точность): max|u|=%1 при t=%2 с</source>
        <translation>Ideal response (continuous model, double precision): max|u|=%1 at t=%2 s</translation>
    </message>
    <message>
        <source>Идеальный отклик: перерегулирование %1 %</source>
        <translation>Ideal response: overshoot %1 %</translation>
    </message>
    <message>
        <source>, нарастание 10-90 % %1 с</source>
        <translation>, rise 10-90 % %1 s</translation>
    </message>
    <message>
        <source>, нарастание 10-90 % не достигнуто</source>
        <translation>, rise 10-90 % not reached</translation>
    </message>
    <message>
        <source>, установление ±2 % %1 с</source>
        <translation>, settling ±2 % %1 s</translation>
    </message>
    <message>
        <source>, установление ±2 % не установился</source>
        <translation>, settling ±2 % not settled</translation>
    </message>
    <message>
        <source>Отличие u от идеального после %1 с: СКЗ %2, пик %3</source>
        <translation>Difference of u from the ideal after %1 s: RMS %2, peak %3</translation>
    </message>
    <message>
        <source>max|u| расчета %1 в %2 раза больше идеального: его задает шум округления m4 в разностях при шаге dt, а не регулятор</source>
        <translation>Simulated max|u| %1 is %2 times the ideal: the rounding noise of m4 in the differences at step dt sets it, not the controller</translation>
    </message>
    <message>
        <source>max|u| расчета задает сам регулятор, а не шум округления</source>
        <translation>The controller itself sets the simulated max|u|, not rounding noise</translation>
    </message>
    <message>
        <source>: запасы не определены</source>
        <translation>: margins undefined</translation>
    </message>
    <message>
        <source>: запас по усилению %1 (%2 дБ) на %3 рад/с</source>
        <translation>: gain margin %1 (%2 dB) at %3 rad/s</translation>
    </message>
    <message>
        <source>: запас по усилению нет</source>
        <translation>: gain margin none</translation>
    </message>
    <message>
        <source>, по уменьшению усиления %1 (%2 дБ) на %3 рад/с</source>
        <translation>, gain reduction margin %1 (%2 dB) at %3 rad/s</translation>
    </message>
    <message>
        <source>, по уменьшению усиления нет</source>
        <translation>, gain reduction margin none</translation>
    </message>
    <message>
        <source>, по фазе %1° на %2 рад/с</source>
        <translation>, phase %1° at %2 rad/s</translation>
    </message>
    <message>
        <source>, по фазе нет</source>
        <translation>, phase none</translation>
    </message>
    <message>
        <source>, по запаздыванию %1 с</source>
        <translation>, delay %1 s</translation>
    </message>
    <message>
        <source>, по запаздыванию нет</source>
        <translation>, delay none</translation>
    </message>
    <message>
        <source>, Ms=%1 на %2 рад/с</source>
        <translation>, Ms=%1 at %2 rad/s</translation>
    </message>
    <message>
        <source>; замкнутый контур неустойчив</source>
        <translation>; the closed loop is unstable</translation>
    </message>
    <message>
        <source>Запасы непрерывного контура</source>
        <translation>Margins of the continuous loop</translation>
    </message>
    <message>
        <source>Запасы контура расчета (до %1 рад/с)</source>
        <translation>Margins of the simulated loop (up to %1 rad/s)</translation>
    </message>
    <message>
        <source>Расчет завершен: %1 шагов, e=%2</source>
        <translation>Simulation completed: %1 steps, e=%2</translation>
    </message>
    <message>
        <source>Расчет прерван на шаге %1 (t=%2 с): интеграл ошибки превысил 10</source>
        <translation>Simulation aborted at step %1 (t=%2 s): the error integral exceeded 10</translation>
    </message>
    <message>
        <source>Расчет остановлен на шаге %1: шаг dt больше не увеличивает t</source>
        <translation>Simulation stopped at step %1: the step dt no longer advances t</translation>
    </message>
    <message>
        <source>max|u|=%1 при t=%2 с, больше u0=%3</source>
        <translation>max|u|=%1 at t=%2 s, above u0=%3</translation>
    </message>
    <message>
        <source>max|u|=%1 при t=%2 с, не больше u0=%3</source>
        <translation>max|u|=%1 at t=%2 s, not above u0=%3</translation>
    </message>
    <message>
        <source>Перерегулирование %1 %</source>
        <translation>Overshoot %1 %</translation>
    </message>
    <message>
        <source>Время нарастания 10-90 %: %1 с</source>
        <translation>Rise time 10-90 %: %1 s</translation>
    </message>
    <message>
        <source>Время нарастания 10-90 %: не достигнуто</source>
        <translation>Rise time 10-90 %: not reached</translation>
    </message>
    <message>
        <source>Время установления ±2 %: %1 с</source>
        <translation>Settling time ±2 %: %1 s</translation>
    </message>
    <message>
        <source>Время установления ±2 %: не установился</source>
        <translation>Settling time ±2 %: not settled</translation>
    </message>
    <message>
        <source>q в конце расчета %1</source>
        <translation>q at the end of the simulation %1</translation>
    </message>
    <message>
        <source>Расчетные полюса: %1 (трижды)</source>
        <translation>Designed poles: %1 (triple)</translation>
    </message>
    <message>
        <source>Полюса замкнутого контура не определены: a2, tay1 или tay2 равны нулю</source>
        <translation>Closed-loop poles undefined: a2, tay1 or tay2 is zero</translation>
    </message>
    <message>
        <source>Полюса замкнутого контура:%1</source>
        <translation>Closed-loop poles:%1</translation>
    </message>
    <message>
        <source>Контур устойчив; доминирующий полюс %1, коэффициент демпфирования %2</source>
        <translation>The loop is stable; dominant pole %1, damping ratio %2</translation>
    </message>
    <message>
        <source>Контур неустойчив; доминирующий полюс %1, коэффициент демпфирования %2</source>
        <translation>The loop is unstable; dominant pole %1, damping ratio %2</translation>
    </message>
    <message>
        <source>Спектральный радиус шага Эйлера не определен: dt равен нулю</source>
        <translation>Spectral radius of the Euler step undefined: dt is zero</translation>
    </message>
    <message>
        <source>Спектральный радиус шага Эйлера %1</source>
        <translation>Spectral radius of the Euler step %1</translation>
    </message>
    <message>
        <source>Спектральный радиус шага Эйлера %1 &gt; 1: шаг dt слишком велик для этого контура</source>
        <translation>Spectral radius of the Euler step %1 &gt; 1: the step dt is too large for this loop</translation>
    </message>
    <message>
        <source>Спектральный радиус шага Эйлера %1 &gt; 1</source>
        <translation>Spectral radius of the Euler step %1 &gt; 1</translation>
    </message>
    <message>
        <source>Надо указать степень устойчивости</source>
        <translation>Enter the degree of stability</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>%1 (%2 дБ) на %3 рад/с</source>
        <translation>%1 (%2 dB) at %3 rad/s</translation>
    </message>
    <message>
        <source>%1° на %2 рад/с</source>
        <translation>%1° at %2 rad/s</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 на %2 рад/с</source>
        <translation>%1 at %2 rad/s</translation>
    </message>
    <message>
        <source>предел %1, идеальный пик %2 (пик прогона %3)</source>
        <translation>limit %1, ideal peak %2 (peak of the run %3)</translation>
    </message>
    <message>
        <source>предел %1, значение бесконечно (фаза не пересекает -180°)</source>
        <translation>limit %1, value infinite (the phase never crosses -180°)</translation>
    </message>
    <message>
        <source>предел %1, значение %2</source>
        <translation>limit %1, value %2</translation>
    </message>
    <message>
        <source>, выполнено</source>
        <translation>, met</translation>
    </message>
    <message>
        <source>, не выполнено</source>
        <translation>, not met</translation>
    </message>
    <message>
        <source>, запас %1</source>
        <translation>, slack %1</translation>
    </message>
    <message>
        <source> (замкнутый контур неустойчив)</source>
        <translation> (the closed loop is unstable)</translation>
    </message>
    <message>
        <source> (не установился за tfinite)</source>
        <translation> (not settled within tfinite)</translation>
    </message>
    <message>
        <source> (модель не определена: a2, tay1 или tay2 равны нулю)</source>
        <translation> (no model: a2, tay1 or tay2 is zero)</translation>
    </message>
    <message>
        <source>Вердикт по требованиям: выполнены</source>
        <translation>Verdict on the requirements: met</translation>
    </message>
    <message>
        <source>Вердикт по требованиям: не выполнены</source>
        <translation>Verdict on the requirements: not met</translation>
    </message>
    <message>
        <source>Реальный контур: насыщение на ±u0</source>
        <translation>Real loop: saturation at ±u0</translation>
    </message>
    <message>
        <source>Реальный контур: без насыщения</source>
        <translation>Real loop: no saturation</translation>
    </message>
    <message>
        <source>, фильтр задания: ни одна Tp не удерживает u0, без фильтра</source>
        <translation>, set-point prefilter: no Tp keeps u0, none used</translation>
    </message>
    <message>
        <source>, фильтр задания подобран: Tp=%1 с</source>
        <translation>, set-point prefilter chosen: Tp=%1 s</translation>
    </message>
    <message>
        <source>, фильтр задания Tp=%1 с</source>
        <translation>, set-point prefilter Tp=%1 s</translation>
    </message>
    <message>
        <source>, фильтр производных Td=%1 с, %2 подшаг. на шаг dt</source>
        <translation>, derivative filter Td=%1 s, %2 sub-steps per step dt</translation>
    </message>
    <message>
        <source>Реальный контур не построен: </source>
        <translation>No real loop: </translation>
    </message>
    <message>
        <source>  Задание (до t=%1 с): e=%2, пик |u| приложенный %3, запрошенный %4, в насыщении %5 с, перерегулирование %6 %, установление %7 с</source>
        <translation>  Set point (up to t=%1 s): e=%2, peak |u| applied %3, asked %4, saturated for %5 s, overshoot %6 %, settling %7 s</translation>
    </message>
    <message>
        <source>  Нагрузка Kf·f0=%1 с t=%2 с: пик отклонения q %3, интеграл |отклонения| %4, смещение %5 (Kf·f0/(Ku·Ke)=%6), восстановление %7 с</source>
        <translation>  Load Kf·f0=%1 from t=%2 s: peak deviation of q %3, integral of |deviation| %4, offset %5 (Kf·f0/(Ku·Ke)=%6), recovery %7 s</translation>
    </message>
    <message>
        <source>  Шум СКЗ %1: СКЗ u от шума %2, СКЗ q %3</source>
        <translation>  Noise RMS %1: RMS of u from the noise %2, of q %3</translation>
    </message>
    <message>
        <source>  Чувствительность: Ms=%1 (w=%2), Mt=%3 (w=%4), пик |CS| %5 (w=%6), пик |PS| %7 (w=%8)</source>
        <translation>  Sensitivity: Ms=%1 (w=%2), Mt=%3 (w=%4), peak |CS| %5 (w=%6), peak |PS| %7 (w=%8)</translation>
    </message>
</context>
<context>
    <name>modal::ui::AlfaViewWindow</name>
    <message>
        <source>Полюса замкнутого контура по alfa</source>
        <translation>Closed-loop poles over alfa</translation>
    </message>
    <message>
        <source>Запасы по усилению и по фазе</source>
        <translation>Gain and phase margins</translation>
    </message>
    <message>
        <source>Запас по запаздыванию и Ms</source>
        <translation>Delay margin and Ms</translation>
    </message>
    <message>
        <source>Пик управления max|u| (логарифмическая шкала)</source>
        <translation>Control peak max|u| (log scale)</translation>
    </message>
    <message>
        <source>Re, 1/с</source>
        <translation>Re, 1/s</translation>
    </message>
    <message>
        <source>Im, 1/с</source>
        <translation>Im, 1/s</translation>
    </message>
    <message>
        <source>Полюса и запасы по alfa</source>
        <translation>Poles and margins over alfa</translation>
    </message>
    <message>
        <source>−alfa (заданные полюса)</source>
        <translation>−alfa (designed poles)</translation>
    </message>
    <message>
        <source>alfa, 1/с</source>
        <translation>alfa, 1/s</translation>
    </message>
    <message>
        <source>по усилению, дБ</source>
        <translation>gain, dB</translation>
    </message>
    <message>
        <source>по фазе, °</source>
        <translation>phase, °</translation>
    </message>
    <message>
        <source>по запаздыванию, с</source>
        <translation>delay, s</translation>
    </message>
    <message>
        <source>расчет</source>
        <translation>simulation</translation>
    </message>
    <message>
        <source>идеальный</source>
        <translation>ideal</translation>
    </message>
    <message>
        <source>уточненный оптимум</source>
        <translation>refined optimum</translation>
    </message>
    <message>
        <source>граница</source>
        <translation>boundary</translation>
    </message>
    <message>
        <source>граница расчета</source>
        <translation>simulation boundary</translation>
    </message>
    <message>
        <source>Пересчитать</source>
        <translation>Recompute</translation>
    </message>
    <message>
        <source>Вычисляются полюса и запасы по alfa…</source>
        <translation>Computing the poles and margins over alfa…</translation>
    </message>
    <message>
        <source>контура нет (Ku, a2, tay1, tay2 или dt равны нулю)</source>
        <translation>no loop (Ku, a2, tay1, tay2 or dt is zero)</translation>
    </message>
    <message>
        <source>не найдена (контур устойчив до 10⁴·alfa1)</source>
        <translation>not found (the loop is stable up to 10⁴·alfa1)</translation>
    </message>
    <message>
        <source>Граница устойчивости непрерывного контура: %1; контура расчета (шаг dt): %2</source>
        <translation>Stability boundary of the continuous loop: %1; of the simulated loop (step dt): %2</translation>
    </message>
    <message>
        <source>Уточненный оптимум: alfa=%1 (max|u|=%2 ≤ u0, Ke=%3, b2=%4, b1=%5)</source>
        <translation>Refined optimum: alfa=%1 (max|u|=%2 ≤ u0, Ke=%3, b2=%4, b1=%5)</translation>
    </message>
    <message numerus="yes">
        <source>alfa от %1 до %2, %n значений; цвет полюсов — от синего (первое alfa) до красного (последнее)</source>
        <translation>
            <numerusform>alfa from %1 to %2, %n value; pole colour runs from blue (first alfa) to red (last)</numerusform>
            <numerusform>alfa from %1 to %2, %n values; pole colour runs from blue (first alfa) to red (last)</numerusform>
        </translation>
    </message>
    <message>
        <source>дБ</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Требования не выполнены ни при одном alfa вида</source>
        <translation>The requirements are met at no alfa of the view</translation>
    </message>
    <message>
        <source>Требования выполнены при alfa: %1</source>
        <translation>The requirements are met at alfa: %1</translation>
    </message>
    <message>
        <source> (кроме e_max: e дает только расчет)</source>
        <translation> (all but e_max: only a run gives e)</translation>
    </message>
</context>
<context>
    <name>modal::ui::Application</name>
    <message>
        <source>Модальный метод синтеза</source>
        <translation>Modal synthesis</translation>
    </message>
    <message>
        <source>Расчет не выполнен: недостаточно памяти</source>
        <translation>The computation failed: out of memory</translation>
    </message>
</context>
<context>
    <name>modal::ui::BandChart</name>
    <message>
        <source>e по допускам</source>
        <translation>e over the tolerances</translation>
    </message>
    <message>
        <source>max|u| по допускам</source>
        <translation>max|u| over the tolerances</translation>
    </message>
    <message>
        <source>alfa опт</source>
        <translation>alfa opt</translation>
    </message>
</context>
<context>
    <name>modal::ui::BandFamilyChart</name>
    <message>
        <source>q(t) и u(t) объектов; жирные — номинальный объект</source>
        <translation>q(t) and u(t) of the plants; bold: the nominal plant</translation>
    </message>
    <message>
        <source>t, с</source>
        <translation>t, s</translation>
    </message>
    <message>
        <source>q, номинальный объект</source>
        <translation>q, nominal plant</translation>
    </message>
    <message>
        <source>u, номинальный объект</source>
        <translation>u, nominal plant</translation>
    </message>
    <message>
        <source>q объектов</source>
        <translation>q of the plants</translation>
    </message>
    <message>
        <source>u объектов</source>
        <translation>u of the plants</translation>
    </message>
</context>
<context>
    <name>modal::ui::BandLauncher</name>
    <message>
        <source>Допуски…</source>
        <translation>Tolerances…</translation>
    </message>
</context>
<context>
    <name>modal::ui::BandWindow</name>
    <message>
        <source>номинальный</source>
        <translation>nominal</translation>
    </message>
    <message>
        <source>угол</source>
        <translation>corner</translation>
    </message>
    <message>
        <source>внутри</source>
        <translation>inside</translation>
    </message>
    <message>
        <source>завершен</source>
        <translation>completed</translation>
    </message>
    <message>
        <source>расходится</source>
        <translation>diverges</translation>
    </message>
    <message>
        <source>время не растет</source>
        <translation>time stalls</translation>
    </message>
    <message>
        <source>сбой: %1</source>
        <translation>fault: %1</translation>
    </message>
    <message>
        <source>Робастный оптимум не найден: нет alfa, при котором завершаются все объекты</source>
        <translation>No robust optimum: no alfa at which every plant completes</translation>
    </message>
    <message>
        <source>Робастный оптимум alfa=%1, худшее e=%2</source>
        <translation>Robust optimum alfa=%1, worst e=%2</translation>
    </message>
    <message>
        <source>Рассчитать</source>
        <translation>Compute</translation>
    </message>
    <message>
        <source>Допуски объекта</source>
        <translation>Plant tolerances</translation>
    </message>
    <message>
        <source>Скопировать картинку в буфер</source>
        <translation>Copy picture to clipboard</translation>
    </message>
    <message>
        <source>Сохранить картинку в PNG…</source>
        <translation>Save picture as PNG…</translation>
    </message>
    <message>
        <source>Сохранить точки в CSV…</source>
        <translation>Save points as CSV…</translation>
    </message>
    <message>
        <source>Диапазон alfa содержит больше %1 значений; расчет не начат</source>
        <translation>The alfa range holds more than %1 values; nothing was computed</translation>
    </message>
    <message>
        <source>В разделе [Band] нет допусков: все объекты совпадают с номинальным.</source>
        <translation>The [Band] section gives no tolerances: every plant is the nominal one.</translation>
    </message>
    <message>
        <source>Шаг alfastep перестал менять alfa; перебор закончен там, как и в основном расчете.</source>
        <translation>The step alfastep stopped changing alfa; the sweep ended there, as the main sweep does.</translation>
    </message>
    <message>
        <source>Замечания к [Band]: </source>
        <translation>Findings in [Band]: </translation>
    </message>
    <message>
        <source>Расчет остановлен</source>
        <translation>Computation stopped</translation>
    </message>
    <message>
        <source>Допуски объекта при alfa=%1</source>
        <translation>Plant tolerances at alfa=%1</translation>
    </message>
    <message>
        <source>объекты ниже</source>
        <translation>plants below</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>вид</source>
        <translation>kind</translation>
    </message>
    <message>
        <source>итог</source>
        <translation>outcome</translation>
    </message>
    <message>
        <source>устойчив</source>
        <translation>stable</translation>
    </message>
    <message>
        <source>доминирующий полюс</source>
        <translation>dominant pole</translation>
    </message>
    <message>
        <source>демпфирование</source>
        <translation>damping</translation>
    </message>
    <message>
        <source>запас по фазе, °</source>
        <translation>phase margin, °</translation>
    </message>
    <message>
        <source>запас по усилению</source>
        <translation>gain margin</translation>
    </message>
    <message>
        <source>%1 (%2, %3, внутри %4), %5.</source>
        <translation>%1 (%2, %3, %4 inside), %5.</translation>
    </message>
    <message numerus="yes">
        <source>%n объектов</source>
        <translation>
            <numerusform>%n plant</numerusform>
            <numerusform>%n plants</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>изменяются %n параметров</source>
        <translation>
            <numerusform>%n parameter varies</numerusform>
            <numerusform>%n parameters vary</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n углов</source>
        <translation>
            <numerusform>%n corner</numerusform>
            <numerusform>%n corners</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n значений alfa</source>
        <translation>
            <numerusform>%n alfa value</numerusform>
            <numerusform>%n alfa values</numerusform>
        </translation>
    </message>
    <message>
        <source>Все кривые объектов</source>
        <translation>Every plant&apos;s curves</translation>
    </message>
    <message>
        <source>Каждый объект своей линией, а не полосой, которую проходит семейство</source>
        <translation>Each plant as a line of its own, not the band the family sweeps through</translation>
    </message>
    <message>
        <source>; вероятность отказа %1 (95 % интервал Уилсона %2–%3; отказали: %4, случайных объектов: %5)</source>
        <translation>; probability of failure %1 (95 % Wilson interval %2–%3; failed: %4, random plants: %5)</translation>
    </message>
    <message>
        <source>Нет alfa с вероятностью отказа ниже %1.</source>
        <translation>No alfa has a probability of failure below %1.</translation>
    </message>
    <message>
        <source>Наименьшее среднее e=%1 при вероятности отказа ниже %2: alfa=%3.</source>
        <translation>Least mean e=%1 with a probability of failure below %2: alfa=%3.</translation>
    </message>
    <message>
        <source>требования</source>
        <translation>requirements</translation>
    </message>
    <message>
        <source>Требования выполняют при alfa=%1: %2/%3 объектов (%4 %).</source>
        <translation>Plants meeting the requirements at alfa=%1: %2/%3 (%4 %).</translation>
    </message>
    <message>
        <source>Рекомендуемое по требованиям alfa=%1: при нем все объекты выполняют требования, худшее e=%2.</source>
        <translation>Alfa recommended by the requirements: %1, where every plant meets them; worst e=%2.</translation>
    </message>
    <message>
        <source>Нет alfa, при котором все объекты выполняют требования.</source>
        <translation>No alfa at which every plant meets the requirements.</translation>
    </message>
</context>
<context>
    <name>modal::ui::DesignCheckLauncher</name>
    <message>
        <source>Переходный процесс…</source>
        <translation>Step response…</translation>
    </message>
</context>
<context>
    <name>modal::ui::DesignCheckWindow</name>
    <message>
        <source>Надо указать степень устойчивости</source>
        <translation>Enter the degree of stability</translation>
    </message>
    <message>
        <source>Степень устойчивости alfa:</source>
        <translation>Degree of stability alfa:</translation>
    </message>
    <message>
        <source>(Enter — пересчитать)</source>
        <translation>(Enter to recompute)</translation>
    </message>
    <message>
        <source>Переходный процесс</source>
        <translation>Step response</translation>
    </message>
    <message>
        <source>Запасы устойчивости: ЛАХ, ЛФХ, годограф</source>
        <translation>Stability margins: Bode magnitude, phase, Nyquist</translation>
    </message>
    <message>
        <source>Скопировать картинку в буфер</source>
        <translation>Copy picture to clipboard</translation>
    </message>
    <message>
        <source>Сохранить картинку в PNG…</source>
        <translation>Save picture as PNG…</translation>
    </message>
    <message>
        <source>Сохранить траекторию в CSV…</source>
        <translation>Save trajectory as CSV…</translation>
    </message>
    <message>
        <source>Отчёт…</source>
        <translation>Report…</translation>
    </message>
    <message>
        <source>Переходный процесс при alfa=%1</source>
        <translation>Step response at alfa=%1</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: недостаточно памяти</source>
        <translation>Could not write the file %1: out of memory</translation>
    </message>
    <message>
        <source>Закрепить</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>Открепить все</source>
        <translation>Unpin all</translation>
    </message>
    <message>
        <source>Не удалось закрепить процесс: недостаточно памяти</source>
        <translation>Could not pin the response: out of memory</translation>
    </message>
    <message>
        <source>Закреплять нечего: процесс не рассчитан</source>
        <translation>Nothing to pin: no response has been computed</translation>
    </message>
    <message>
        <source>Закреплено четыре процесса, больше не помещается: открепите один</source>
        <translation>Four responses are pinned and no more fit: unpin one</translation>
    </message>
    <message>
        <source>Оставить этот процесс на графике для сравнения</source>
        <translation>Keep this response on the chart for comparison</translation>
    </message>
    <message>
        <source>u(t) расчета линией</source>
        <translation>Simulated u(t) as a line</translation>
    </message>
    <message>
        <source>Управление расчета — линией со всем шумом округления, а не полосой от наименьшего до наибольшего значения в каждом столбце точек</source>
        <translation>The simulated control as a line with all its rounding noise, not as the band from the lowest to the highest value in each column of pixels</translation>
    </message>
    <message>
        <source>Закрепленные процессы за пределами осей текущего обрезаны: %1</source>
        <translation>Pinned responses beyond the current one&apos;s axes are clipped: %1</translation>
    </message>
    <message>
        <source>Требования: все выполнены ✓</source>
        <translation>Requirements: all met ✓</translation>
    </message>
    <message>
        <source>Требования: не выполнены ✗</source>
        <translation>Requirements: not met ✗</translation>
    </message>
    <message>
        <source>%1 %2: %3 %4 %5, запас %6</source>
        <translation>%1 %2: %3 %4 %5, slack %6</translation>
    </message>
    <message>
        <source> (расчет %1)</source>
        <translation> (simulated %1)</translation>
    </message>
    <message>
        <source>Требования</source>
        <translation>Requirements</translation>
    </message>
    <message>
        <source>Требования ✓</source>
        <translation>Requirements ✓</translation>
    </message>
    <message>
        <source>Требования ✗</source>
        <translation>Requirements ✗</translation>
    </message>
    <message>
        <source>Реальный контур</source>
        <translation>Real loop</translation>
    </message>
    <message>
        <source>Реальный контур строится на сетке расчета, а расчет не дошел до tfinite</source>
        <translation>The real loop is simulated on the run&apos;s grid, and the run did not reach tfinite</translation>
    </message>
    <message>
        <source>Реализация…</source>
        <translation>Implementation…</translation>
    </message>
    <message>
        <source>Регулятор, дискретный для вычислителя, его контур и код на C</source>
        <translation>The controller sampled for a target, its loop and its C code</translation>
    </message>
</context>
<context>
    <name>modal::ui::FileCommands</name>
    <message>
        <source>Не удалось сохранить %1: %2</source>
        <translation>Could not save %1: %2</translation>
    </message>
    <message>
        <source>нет данных для записи</source>
        <translation>nothing to write</translation>
    </message>
    <message>
        <source>Рисунок PNG (*.png)</source>
        <translation>PNG picture (*.png)</translation>
    </message>
    <message>
        <source>Рисунок SVG (*.svg)</source>
        <translation>SVG picture (*.svg)</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save chart</translation>
    </message>
    <message>
        <source>Сохранить точки графика</source>
        <translation>Save chart points</translation>
    </message>
    <message>
        <source>Таблица CSV (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
    <message>
        <source>Файл настроек %1 не найден. Создать его из примера?</source>
        <translation>The settings file %1 was not found. Create it from the example?</translation>
    </message>
    <message>
        <source>пример не встроен в программу</source>
        <translation>the example is not built into the program</translation>
    </message>
    <message>
        <source>не удалось создать папку %1</source>
        <translation>could not create the folder %1</translation>
    </message>
    <message>
        <source>Не удалось создать %1: %2</source>
        <translation>Could not create %1: %2</translation>
    </message>
    <message>
        <source>Не удалось открыть %1 в текстовом редакторе; параметры можно изменить в окне «Параметры…» (F2)</source>
        <translation>Could not open %1 in a text editor; the parameters can be changed in the “Parameters…” window (F2)</translation>
    </message>
    <message>
        <source>Выбрать файл настроек</source>
        <translation>Choose a settings file</translation>
    </message>
    <message>
        <source>Файлы настроек (*.txt);;Все файлы (*)</source>
        <translation>Settings files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation>Could not write the file %1: %2</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: не удалось построить картинку</source>
        <translation>Could not write the file %1: the picture could not be drawn</translation>
    </message>
</context>
<context>
    <name>modal::ui::FindingsBar</name>
    <message>
        <source>Файл настроек не найден — использованы значения по умолчанию</source>
        <translation>Settings file not found — the default values are used</translation>
    </message>
    <message>
        <source>Список замечаний</source>
        <translation>List of findings</translation>
    </message>
    <message>
        <source>Параметры…</source>
        <translation>Parameters…</translation>
    </message>
    <message numerus="yes">
        <source>%n значений не прочитаны — использованы значения по умолчанию</source>
        <translation>
            <numerusform>%n value could not be read — its default is used</numerusform>
            <numerusform>%n values could not be read — their defaults are used</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>modal::ui::ImplementationDialog</name>
    <message>
        <source>Экспорт…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Записать modal_controller.h и modal_controller.c в выбранную папку</source>
        <translation>Write modal_controller.h and modal_controller.c into a folder you choose</translation>
    </message>
    <message>
        <source>Период дискретизации, с</source>
        <translation>Sampling period, s</translation>
    </message>
    <message>
        <source>Постоянная времени фильтра производных (Td·s + 1)², с</source>
        <translation>Time constant of the derivative filter (Td·s + 1)², s</translation>
    </message>
    <message>
        <source>задержка вычисления на один такт</source>
        <translation>one-sample computation delay</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Ts, с:</source>
        <translation>Ts, s:</translation>
    </message>
    <message>
        <source>Td, с:</source>
        <translation>Td, s:</translation>
    </message>
    <message>
        <source>Разностное уравнение:</source>
        <translation>Difference equation:</translation>
    </message>
    <message>
        <source>Реализация при alfa=%1</source>
        <translation>Implementation at alfa=%1</translation>
    </message>
    <message>
        <source>Реализация</source>
        <translation>Implementation</translation>
    </message>
    <message>
        <source>файл настроек %1 не читается, а его SHA-256 входит в заголовок</source>
        <translation>the settings file %1 cannot be read, and its SHA-256 goes into the header</translation>
    </message>
    <message>
        <source>файл настроек %1 изменился после расчета: пересчитайте проверку (Enter в поле alfa)</source>
        <translation>the settings file %1 has changed since the check was computed: compute it again (Enter in the alfa field)</translation>
    </message>
    <message>
        <source>Экспортировать нечего: реализация не рассчитана</source>
        <translation>Nothing to export: the implementation is not computed</translation>
    </message>
    <message>
        <source>Файлы не записаны: %1</source>
        <translation>No file written: %1</translation>
    </message>
    <message>
        <source>Файлы не записаны: %1: %2</source>
        <translation>No file written: %1: %2</translation>
    </message>
    <message>
        <source>Записан %1, но не %2: %3</source>
        <translation>Wrote %1 but not %2: %3</translation>
    </message>
    <message>
        <source>Записаны %1 и %2</source>
        <translation>Wrote %1 and %2</translation>
    </message>
    <message>
        <source>Папка для modal_controller.h и modal_controller.c</source>
        <translation>Folder for modal_controller.h and modal_controller.c</translation>
    </message>
</context>
<context>
    <name>modal::ui::ImplementationText</name>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>не наступает</source>
        <translation>never</translation>
    </message>
    <message>
        <source>%1: дискретный %2%4, непрерывный %3%4, разница %5%4</source>
        <translation>%1: sampled %2%4, continuous %3%4, difference %5%4</translation>
    </message>
    <message>
        <source> с</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Дискретный контур устойчив</source>
        <translation>The sampled loop is stable</translation>
    </message>
    <message>
        <source>Дискретный контур неустойчив</source>
        <translation>The sampled loop is unstable</translation>
    </message>
    <message>
        <source>Запас по усилению %1 (непрерывный %2)</source>
        <translation>Gain margin %1 (continuous %2)</translation>
    </message>
    <message>
        <source>Запас по фазе %1 (непрерывный %2)</source>
        <translation>Phase margin %1 (continuous %2)</translation>
    </message>
    <message>
        <source>Запас по запаздыванию %1 (непрерывный %2)</source>
        <translation>Delay margin %1 (continuous %2)</translation>
    </message>
    <message>
        <source>Ms %1 (непрерывный %2)</source>
        <translation>Ms %1 (continuous %2)</translation>
    </message>
    <message>
        <source>Наибольший Ts, при котором запас по фазе не меньше %1° − %2°: %3</source>
        <translation>Largest Ts keeping the phase margin at least %1° − %2°: %3</translation>
    </message>
    <message>
        <source>  Ts=%1 с: запас по фазе %2, по усилению %3, Ms %4</source>
        <translation>  Ts=%1 s: phase margin %2, gain margin %3, Ms %4</translation>
    </message>
    <message>
        <source> — запас не сохранен</source>
        <translation> — margin not kept</translation>
    </message>
    <message>
        <source>%1: «%2» — не число секунд</source>
        <translation>%1: “%2” is not a number of seconds</translation>
    </message>
    <message>
        <source> (дробная часть отделяется знаком «%1»)</source>
        <translation> (the decimal separator is “%1”)</translation>
    </message>
    <message>
        <source>Период Ts должен быть больше нуля</source>
        <translation>The period Ts must be above zero</translation>
    </message>
    <message>
        <source>Постоянная фильтра Td должна быть больше нуля: у идеальных производных нет дискретного аналога</source>
        <translation>The filter constant Td must be above zero: the ideal derivatives have no sampled equivalent</translation>
    </message>
    <message>
        <source>При Ts=%1 с за tfinite=%2 с получается больше %3 отсчетов</source>
        <translation>Ts=%1 s makes more than %3 samples over tfinite=%2 s</translation>
    </message>
    <message>
        <source>max|sat(u)|: дискретный %1 (u0=%2)</source>
        <translation>max|sat(u)|: sampled %1 (u0=%2)</translation>
    </message>
    <message>
        <source>Перерегулирование</source>
        <translation>Overshoot</translation>
    </message>
    <message>
        <source>Установление ±2 %: дискретный %1, непрерывный %2</source>
        <translation>Settling ±2 %: sampled %1, continuous %2</translation>
    </message>
    <message>
        <source>Требования: дискретный контур им удовлетворяет</source>
        <translation>Requirements: the sampled loop passes them</translation>
    </message>
    <message>
        <source>Требования: дискретный контур не удовлетворяет %1</source>
        <translation>Requirements: the sampled loop fails %1</translation>
    </message>
    <message>
        <source>Наибольший Ts, при котором запас по фазе не меньше %1° − %2° и требования выполнены: %3</source>
        <translation>Largest Ts keeping the phase margin at least %1° − %2° and passing the requirements: %3</translation>
    </message>
    <message>
        <source> — запас не сохранен или требования не выполнены</source>
        <translation> — margin not kept or requirements failed</translation>
    </message>
</context>
<context>
    <name>modal::ui::LoopPlots</name>
    <message>
        <source>ω, рад/с</source>
        <translation>ω, rad/s</translation>
    </message>
    <message>
        <source>ЛАХ разомкнутого контура L</source>
        <translation>Open-loop magnitude of L</translation>
    </message>
    <message>
        <source>ЛФХ разомкнутого контура L</source>
        <translation>Open-loop phase of L</translation>
    </message>
    <message>
        <source>Годограф L около −1</source>
        <translation>Nyquist plot of L near −1</translation>
    </message>
    <message>
        <source>|L|, дБ</source>
        <translation>|L|, dB</translation>
    </message>
    <message>
        <source>непрерывный</source>
        <translation>continuous</translation>
    </message>
    <message>
        <source>расчет (шаг dt)</source>
        <translation>simulation (step dt)</translation>
    </message>
    <message>
        <source>0 дБ</source>
        <translation>0 dB</translation>
    </message>
    <message>
        <source>запас по усилению</source>
        <translation>gain margin</translation>
    </message>
    <message>
        <source>запас по фазе</source>
        <translation>phase margin</translation>
    </message>
    <message>
        <source>окружность 1/Ms</source>
        <translation>1/Ms circle</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:#0000ff&quot;&gt;━━&lt;/span&gt; непрерывный контур &amp;nbsp; &lt;span style=&quot;color:#ff8000&quot;&gt;╍╍&lt;/span&gt; контур расчета (шаг dt, до π/dt) &amp;nbsp; &lt;span style=&quot;color:#ff0000&quot;&gt;┃&lt;/span&gt; запасы по усилению и по фазе, окружность радиуса 1/Ms около −1 (&lt;span style=&quot;color:#ff8000&quot;&gt;┃&lt;/span&gt; расчета)</source>
        <translation>&lt;span style=&quot;color:#0000ff&quot;&gt;━━&lt;/span&gt; continuous loop &amp;nbsp; &lt;span style=&quot;color:#ff8000&quot;&gt;╍╍&lt;/span&gt; simulated loop (step dt, up to π/dt) &amp;nbsp; &lt;span style=&quot;color:#ff0000&quot;&gt;┃&lt;/span&gt; gain and phase margins, circle of radius 1/Ms around −1 (&lt;span style=&quot;color:#ff8000&quot;&gt;┃&lt;/span&gt; simulated)</translation>
    </message>
</context>
<context>
    <name>modal::ui::MainMenu</name>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Открыть файл настроек в редакторе</source>
        <translation>&amp;Open settings file in editor</translation>
    </message>
    <message>
        <source>&amp;Выбрать другой файл настроек...</source>
        <translation>&amp;Choose another settings file...</translation>
    </message>
    <message>
        <source>&amp;Недавние файлы настроек</source>
        <translation>&amp;Recent settings files</translation>
    </message>
    <message>
        <source>Сохранить &amp;график (PNG, SVG)...</source>
        <translation>Save &amp;chart (PNG, SVG)...</translation>
    </message>
    <message>
        <source>Сохранить &amp;точки (CSV)...</source>
        <translation>Save &amp;points (CSV)...</translation>
    </message>
    <message>
        <source>Отчё&amp;т…</source>
        <translation>Repor&amp;t…</translation>
    </message>
    <message>
        <source>В&amp;ыход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Правка</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Отменить изменение параметров</source>
        <translation>&amp;Undo parameter change</translation>
    </message>
    <message>
        <source>Пара&amp;метры…</source>
        <translation>&amp;Parameters…</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Полюса и &amp;запасы по alfa…</source>
        <translation>Poles and &amp;margins over alfa…</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>Модальный метод синтеза, версия %1

Для объекта третьего порядка с измерительной цепью программа подбирает коэффициенты регулятора Ke, b2, b1 модальным методом: перебирает степень устойчивости alfa, моделирует переходный процесс и выбирает оптимум: меньшее из двух значений — alfa* с наименьшей интегральной ошибкой и alfa**, первого alfa, при котором максимум управления превышает u0.

Распространяется по лицензии MIT.</source>
        <translation>Modal synthesis, version %1

For a third-order plant with a measuring chain, the program chooses the controller coefficients Ke, b2, b1 by the modal method: it sweeps the degree of stability alfa, simulates the step response and picks the optimum, the smaller of two values: alfa*, of least integral error, and alfa**, the first alfa at which the peak control exceeds u0.

Distributed under the MIT licence.</translation>
    </message>
</context>
<context>
    <name>modal::ui::OptimumMarks</name>
    <message>
        <source>alfaопт</source>
        <translation>alfa opt</translation>
    </message>
</context>
<context>
    <name>modal::ui::ParametersDialog</name>
    <message>
        <source>масштаб ошибки: e считается для скачка задания x1</source>
        <translation>error scale: e is computed for a set-point step of x1</translation>
    </message>
    <message>
        <source>коэффициент усиления объекта</source>
        <translation>plant gain</translation>
    </message>
    <message>
        <source>предел управления</source>
        <translation>control limit</translation>
    </message>
    <message>
        <source>коэффициент объекта при третьей производной</source>
        <translation>plant coefficient of the third derivative</translation>
    </message>
    <message>
        <source>коэффициент объекта при второй производной</source>
        <translation>plant coefficient of the second derivative</translation>
    </message>
    <message>
        <source>постоянная времени первых двух звеньев измерительной цепи</source>
        <translation>time constant of the first two lags of the measuring chain</translation>
    </message>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>постоянная времени последних трёх звеньев измерительной цепи</source>
        <translation>time constant of the last three lags of the measuring chain</translation>
    </message>
    <message>
        <source>первое alfa перебора</source>
        <translation>first alfa of the sweep</translation>
    </message>
    <message>
        <source>перебор идёт, пока alfa &lt; alfa2</source>
        <translation>the sweep runs while alfa &lt; alfa2</translation>
    </message>
    <message>
        <source>шаг alfa</source>
        <translation>alfa step</translation>
    </message>
    <message>
        <source>шагов интегрирования на tay1 (целое)</source>
        <translation>integration steps per tay1 (whole number)</translation>
    </message>
    <message>
        <source>время моделирования одного прогона (целое)</source>
        <translation>simulated time of one run (whole number)</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>по умолчанию %1</source>
        <translation>default %1</translation>
    </message>
    <message>
        <source>нет в файле: будет записано значение по умолчанию</source>
        <translation>not in the file: the default will be written</translation>
    </message>
    <message>
        <source>не число в формате системы (десятичный разделитель «%1»)</source>
        <translation>not a number in the system format (decimal separator “%1”)</translation>
    </message>
    <message>
        <source>не число в формате системы: десятичный разделитель «%1», то есть %2</source>
        <translation>not a number in the system format: the decimal separator is “%1”, that is %2</translation>
    </message>
    <message>
        <source>нужно целое число</source>
        <translation>a whole number is needed</translation>
    </message>
    <message>
        <source>число вне 32-битного диапазона</source>
        <translation>number outside the 32-bit range</translation>
    </message>
    <message>
        <source>Файл: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>Файл: %1 (его нет; OK создаст его из примера)</source>
        <translation>File: %1 (missing; OK creates it from the example)</translation>
    </message>
    <message>
        <source>Замечания к файлу:
%1</source>
        <translation>Findings in the file:
%1</translation>
    </message>
    <message>
        <source>Открыть...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Сохранить как...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Открыть файл параметров</source>
        <translation>Open a parameters file</translation>
    </message>
    <message>
        <source>Сохранить параметры как</source>
        <translation>Save parameters as</translation>
    </message>
    <message>
        <source>Файлы настроек (*.txt);;Все файлы (*)</source>
        <translation>Settings files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Не удалось прочитать %1: %2</source>
        <translation>Could not read %1: %2</translation>
    </message>
    <message>
        <source>Не удалось сохранить %1: %2</source>
        <translation>Could not save %1: %2</translation>
    </message>
    <message>
        <source>ед. q/(ед. u·с)</source>
        <translation>units of q/(units of u·s)</translation>
    </message>
    <message>
        <source>ед. u</source>
        <translation>units of u</translation>
    </message>
    <message>
        <source>с²</source>
        <translation>s²</translation>
    </message>
    <message>
        <source>1/с</source>
        <translation>1/s</translation>
    </message>
    <message>
        <source>допуск на Ku объекта, в процентах его значения</source>
        <translation>tolerance on the plant&apos;s Ku, in percent of its value</translation>
    </message>
    <message>
        <source>допуск на a1 объекта, в процентах его значения</source>
        <translation>tolerance on the plant&apos;s a1, in percent of its value</translation>
    </message>
    <message>
        <source>допуск на a2 объекта, в процентах его значения</source>
        <translation>tolerance on the plant&apos;s a2, in percent of its value</translation>
    </message>
    <message>
        <source>допуск на tay1, в процентах его значения</source>
        <translation>tolerance on tay1, in percent of its value</translation>
    </message>
    <message>
        <source>допуск на tay2, в процентах его значения</source>
        <translation>tolerance on tay2, in percent of its value</translation>
    </message>
    <message>
        <source>число объектов, выбираемых внутри допусков</source>
        <translation>number of plants drawn inside the tolerances</translation>
    </message>
    <message>
        <source>начальное значение последовательности выбора объектов</source>
        <translation>seed of the sequence the plants are drawn from</translation>
    </message>
    <message>
        <source>нужно значение %1</source>
        <translation>needs a value in %1</translation>
    </message>
    <message>
        <source>наименьший допустимый запас по фазе</source>
        <translation>the least phase margin allowed</translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>наименьший допустимый запас по усилению</source>
        <translation>the least gain margin allowed</translation>
    </message>
    <message>
        <source>дБ</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>наименьший допустимый запас по запаздыванию</source>
        <translation>the least delay margin allowed</translation>
    </message>
    <message>
        <source>наибольший допустимый пик функции чувствительности Ms</source>
        <translation>the largest peak sensitivity Ms allowed</translation>
    </message>
    <message>
        <source>наименьшее допустимое демпфирование доминирующего полюса</source>
        <translation>the least damping of the dominant pole allowed</translation>
    </message>
    <message>
        <source>наибольшее допустимое перерегулирование</source>
        <translation>the largest overshoot allowed</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>наибольшее допустимое время установления (±2 %)</source>
        <translation>the longest settling time allowed (±2 %)</translation>
    </message>
    <message>
        <source>наибольшая допустимая интегральная ошибка e</source>
        <translation>the largest integral error e allowed</translation>
    </message>
    <message>
        <source>пусто: %1</source>
        <translation>empty: %1</translation>
    </message>
    <message>
        <source>пусто: не требуется</source>
        <translation>empty: not required</translation>
    </message>
    <message>
        <source>как выбираются объекты внутри допусков: corners, uniform или normal</source>
        <translation>how the plants are chosen inside the tolerances: corners, uniform or normal</translation>
    </message>
    <message>
        <source>допустимая вероятность отказа при выборе alfa</source>
        <translation>the probability of failure the choice of alfa tolerates</translation>
    </message>
    <message>
        <source>насыщение исполнительного устройства на u0: 1 да, 0 нет</source>
        <translation>the actuator saturates at u0: 1 yes, 0 no</translation>
    </message>
    <message>
        <source>постоянная времени фильтра задания 1/(Tp·s + 1)³; 0 без фильтра, auto подбирает её по u0</source>
        <translation>time constant of the set-point prefilter 1/(Tp·s + 1)³; 0 no prefilter, auto chooses it by u0</translation>
    </message>
    <message>
        <source>СКЗ шума измерения m4, в единицах q; 0 без шума</source>
        <translation>RMS of the measurement noise on m4, in units of q; 0 no noise</translation>
    </message>
    <message>
        <source>начальное значение последовательности шума</source>
        <translation>seed of the noise sequence</translation>
    </message>
    <message>
        <source>постоянная времени фильтра производных (Td·s + 1)²; 0 идеальные производные</source>
        <translation>time constant of the derivative filter (Td·s + 1)²; 0 ideal derivatives</translation>
    </message>
    <message>
        <source>скачок нагрузки f реального контура; перебор его не учитывает</source>
        <translation>load step f of the real loop; the sweep does not use it</translation>
    </message>
    <message>
        <source>коэффициент нагрузки на входе объекта в реальном контуре</source>
        <translation>gain of the load at the plant&apos;s input in the real loop</translation>
    </message>
    <message>
        <source>ед. q/(ед. f·с)</source>
        <translation>units of q/(unit of f·s)</translation>
    </message>
    <message>
        <source>момент скачка нагрузки Kf·f0</source>
        <translation>time of the load step Kf·f0</translation>
    </message>
    <message>
        <source>пусто: половина tfinite</source>
        <translation>empty: half of tfinite</translation>
    </message>
</context>
<context>
    <name>modal::ui::PinFigures</name>
    <message>
        <source>Непрерывный контур: </source>
        <translation>Continuous loop: </translation>
    </message>
    <message>
        <source>Контур расчета: </source>
        <translation>Simulated loop: </translation>
    </message>
    <message>
        <source>e</source>
        <translation>e</translation>
    </message>
    <message>
        <source>max|u| / u0</source>
        <translation>max|u| / u0</translation>
    </message>
    <message>
        <source>Перерегулирование, %</source>
        <translation>Overshoot, %</translation>
    </message>
    <message>
        <source>Время нарастания 10-90 %, с</source>
        <translation>Rise time 10-90 %, s</translation>
    </message>
    <message>
        <source>Время установления ±2 %, с</source>
        <translation>Settling time ±2 %, s</translation>
    </message>
    <message>
        <source>запас по усилению</source>
        <translation>gain margin</translation>
    </message>
    <message>
        <source>по фазе</source>
        <translation>phase</translation>
    </message>
    <message>
        <source>по запаздыванию</source>
        <translation>delay</translation>
    </message>
    <message>
        <source>Ms</source>
        <translation>Ms</translation>
    </message>
    <message>
        <source>Текущий</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Открепить</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>прерван на шаге %1</source>
        <translation>aborted at step %1</translation>
    </message>
    <message>
        <source>остановлен на шаге %1</source>
        <translation>stopped at step %1</translation>
    </message>
    <message>
        <source>не достигнуто</source>
        <translation>not reached</translation>
    </message>
    <message>
        <source>не установился</source>
        <translation>not settled</translation>
    </message>
    <message>
        <source>не определены</source>
        <translation>undefined</translation>
    </message>
    <message>
        <source>; по уменьшению %1</source>
        <translation>; gain reduction %1</translation>
    </message>
</context>
<context>
    <name>modal::ui::PoleMapChart</name>
    <message>
        <source>Re, 1/с</source>
        <translation>Re, 1/s</translation>
    </message>
    <message>
        <source>Im, 1/с</source>
        <translation>Im, 1/s</translation>
    </message>
    <message>
        <source>Все полюса</source>
        <translation>All poles</translation>
    </message>
    <message>
        <source>Медленные полюса</source>
        <translation>Slow poles</translation>
    </message>
    <message>
        <source>контур</source>
        <translation>loop</translation>
    </message>
</context>
<context>
    <name>modal::ui::RealLoopPlots</name>
    <message>
        <source>Реальный контур: q и u</source>
        <translation>Real loop: q and u</translation>
    </message>
    <message>
        <source>Функции чувствительности</source>
        <translation>Sensitivity functions</translation>
    </message>
    <message>
        <source>t, с</source>
        <translation>t, s</translation>
    </message>
    <message>
        <source>ω, рад/с</source>
        <translation>ω, rad/s</translation>
    </message>
    <message>
        <source>|·|, дБ</source>
        <translation>|·|, dB</translation>
    </message>
    <message>
        <source>уставка</source>
        <translation>set point</translation>
    </message>
    <message>
        <source>нагрузка</source>
        <translation>load</translation>
    </message>
</context>
<context>
    <name>modal::ui::RealLoopText</name>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>не наступает</source>
        <translation>never</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>auto: не найден, контур без фильтра</source>
        <translation>auto: not found, the loop runs without one</translation>
    </message>
    <message>
        <source>Tp=%1 с</source>
        <translation>Tp=%1 s</translation>
    </message>
    <message>
        <source>auto: %1</source>
        <translation>auto: %1</translation>
    </message>
    <message>
        <source>Контур: насыщение на ±u0 %1, фильтр задания %2, шум σ=%3 (seed %4), Td=%5 с</source>
        <translation>Loop: saturation at ±u0 %1, set-point prefilter %2, noise σ=%3 (seed %4), Td=%5 s</translation>
    </message>
    <message>
        <source>Отработка задания (до t=%1 с): e=%2, перерегулирование %3 %, установление %4</source>
        <translation>Set point (until t=%1 s): e=%2, overshoot %3 %, settling %4</translation>
    </message>
    <message>
        <source>max|u| подано %1, запрошено %2 (u0=%3), в насыщении %4 с</source>
        <translation>max|u| applied %1, asked for %2 (u0=%3), saturated for %4 s</translation>
    </message>
    <message>
        <source>Нагрузка Kf·f0=%1 с t=%2 с: наибольшее отклонение %3, IAE %4, восстановление %5</source>
        <translation>Load Kf·f0=%1 from t=%2 s: peak deviation %3, IAE %4, recovery %5</translation>
    </message>
    <message>
        <source>Смещение %1, по теории Kf·f0/(Ku·Ke)=%2</source>
        <translation>Offset %1, in theory Kf·f0/(Ku·Ke)=%2</translation>
    </message>
    <message>
        <source>Нагрузки нет: Kf·f0=0</source>
        <translation>No load: Kf·f0=0</translation>
    </message>
    <message>
        <source>Шум: СКЗ u %1, СКЗ q %2</source>
        <translation>Noise: RMS of u %1, RMS of q %2</translation>
    </message>
    <message>
        <source>Шума нет</source>
        <translation>No noise</translation>
    </message>
    <message>
        <source>Пики: Ms=%1 (ω=%2), Mt=%3 (ω=%4)</source>
        <translation>Peaks: Ms=%1 (ω=%2), Mt=%3 (ω=%4)</translation>
    </message>
    <message>
        <source>|CS|=%1 (ω=%2), |PS|=%3 (ω=%4)</source>
        <translation>|CS|=%1 (ω=%2), |PS|=%3 (ω=%4)</translation>
    </message>
    <message>
        <source>Реальный контур не рассчитан: %1</source>
        <translation>No real loop: %1</translation>
    </message>
</context>
<context>
    <name>modal::ui::RefinedStatus</name>
    <message>
        <source>Уточненный оптимум: alfa=%1 (max|u|=%2 ≤ u0)</source>
        <translation>Refined optimum: alfa=%1 (max|u|=%2 ≤ u0)</translation>
    </message>
    <message>
        <source>max|u| превышает u0=%1 уже при первом alfa=%2</source>
        <translation>max|u| exceeds u0=%1 already at the first alfa=%2</translation>
    </message>
    <message>
        <source>интеграл ошибки превысил 10</source>
        <translation>the error integral exceeded 10</translation>
    </message>
    <message>
        <source>max|u| превысил 1000</source>
        <translation>max|u| exceeded 1000</translation>
    </message>
    <message>
        <source>шаг dt перестал продвигать t</source>
        <translation>the step dt stopped advancing t</translation>
    </message>
    <message>
        <source>шаг alfastep перестал продвигать alfa</source>
        <translation>the step alfastep stopped advancing alfa</translation>
    </message>
    <message>
        <source>перебор закончился при alfa=%1, раньше alfa2=%2 (%3): минимум e — минимум до этого alfa</source>
        <translation>the sweep ended at alfa=%1, before alfa2=%2 (%3): the least e is the least up to that alfa</translation>
    </message>
    <message>
        <source>перебор закончился раньше alfa2</source>
        <translation>the sweep ended before alfa2</translation>
    </message>
    <message>
        <source>оптимум на первом alfa1=%1: лучшее alfa может лежать ниже диапазона</source>
        <translation>optimum at the first alfa1=%1: a better alfa may lie below the range</translation>
    </message>
    <message>
        <source>оптимум на alfa1</source>
        <translation>optimum at alfa1</translation>
    </message>
    <message>
        <source>Уточненный оптимум: alfa=%1 (max|u|=%2 ≤ u0=%3, e=%4, Ke=%5, b2=%6, b1=%7); при следующем числе alfa=%8 max|u|=%9 &gt; u0: здесь max|u| пересекает u0 (одно из пересечений, найденное делением пополам; при большем alfa max|u| может снова не превышать u0)</source>
        <translation>Refined optimum: alfa=%1 (max|u|=%2 ≤ u0=%3, e=%4, Ke=%5, b2=%6, b1=%7); at the next float, alfa=%8, max|u|=%9 &gt; u0: the peak crosses u0 here (one of its crossings, found by bisection; at a larger alfa max|u| may keep within u0 again)</translation>
    </message>
</context>
<context>
    <name>modal::ui::ReportDialog</name>
    <message>
        <source>Отчёт</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>пусто: строка для подписи</source>
        <translation>empty: a line to sign on</translation>
    </message>
    <message>
        <source>Обзор…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>Автор</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>Проверил</source>
        <translation>Reviewer</translation>
    </message>
    <message>
        <source>Редакция</source>
        <translation>Revision</translation>
    </message>
    <message>
        <source>Файл PDF</source>
        <translation>PDF file</translation>
    </message>
    <message>
        <source>Файл %1 уже есть. Заменить его?</source>
        <translation>The file %1 already exists. Replace it?</translation>
    </message>
    <message>
        <source>Сохранить отчёт</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>Документ PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>задержка вычисления на один такт</source>
        <translation>one sample of computation delay</translation>
    </message>
    <message>
        <source>пусто: без раздела о реализации</source>
        <translation>empty: no implementation section</translation>
    </message>
    <message>
        <source>постоянная фильтра производных, больше нуля</source>
        <translation>the derivative filter&apos;s time constant, above zero</translation>
    </message>
    <message>
        <source>Период Ts, с</source>
        <translation>Period Ts, s</translation>
    </message>
    <message>
        <source>Фильтр Td, с</source>
        <translation>Filter Td, s</translation>
    </message>
    <message>
        <source>Период Ts — число секунд больше нуля.</source>
        <translation>The period Ts is a number of seconds above zero.</translation>
    </message>
    <message>
        <source>С периодом Ts нужен фильтр Td больше нуля: у идеальных производных нет дискретного аналога.</source>
        <translation>A period Ts needs a filter Td above zero: the ideal derivatives have no sampled equivalent.</translation>
    </message>
</context>
<context>
    <name>modal::ui::ReportSave</name>
    <message>
        <source>отчёт не удалось построить</source>
        <translation>the report could not be made</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>out of memory</translation>
    </message>
</context>
<context>
    <name>modal::ui::ReportText</name>
    <message>
        <source>Модальный метод синтеза: отчёт о синтезе регулятора</source>
        <translation>Modal synthesis: controller design report</translation>
    </message>
    <message>
        <source>Дата и время: %1</source>
        <translation>Date and time: %1</translation>
    </message>
    <message>
        <source>Версия программы: %1</source>
        <translation>Program version: %1</translation>
    </message>
    <message>
        <source>Файл настроек: %1</source>
        <translation>Settings file: %1</translation>
    </message>
    <message>
        <source>Файл настроек: %1 (не найден, использованы значения по умолчанию)</source>
        <translation>Settings file: %1 (not found, the defaults were used)</translation>
    </message>
    <message>
        <source>SHA-256 файла настроек: %1</source>
        <translation>SHA-256 of the settings file: %1</translation>
    </message>
    <message>
        <source>Компьютер: %1</source>
        <translation>Computer: %1</translation>
    </message>
    <message>
        <source>Выбранная степень устойчивости: оптимум синтеза</source>
        <translation>Chosen degree of stability: the optimum of the synthesis</translation>
    </message>
    <message>
        <source>Выбранная степень устойчивости: задана (%1)</source>
        <translation>Chosen degree of stability: given (%1)</translation>
    </message>
    <message>
        <source>1. Параметры</source>
        <translation>1. Parameters</translation>
    </message>
    <message>
        <source>Раздел</source>
        <translation>Section</translation>
    </message>
    <message>
        <source>Ключ</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Источник</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>файл</source>
        <translation>file</translation>
    </message>
    <message>
        <source>замена</source>
        <translation>override</translation>
    </message>
    <message>
        <source>по умолчанию</source>
        <translation>default</translation>
    </message>
    <message>
        <source>Шаг расчета dt = tay1 / factor = %1 с</source>
        <translation>Step dt = tay1 / factor = %1 s</translation>
    </message>
    <message>
        <source>Замечания к файлу настроек</source>
        <translation>Findings about the settings file</translation>
    </message>
    <message>
        <source>Замечаний к файлу настроек нет.</source>
        <translation>No findings about the settings file.</translation>
    </message>
    <message>
        <source>Допуски [Band]</source>
        <translation>Tolerances [Band]</translation>
    </message>
    <message>
        <source>Сбои расчета</source>
        <translation>Faults of the computation</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>Чтение настроек</source>
        <translation>Reading the settings</translation>
    </message>
    <message>
        <source>Перебор alfa</source>
        <translation>Sweep over alfa</translation>
    </message>
    <message>
        <source>Расчет коэффициентов</source>
        <translation>Coefficients</translation>
    </message>
    <message>
        <source>Проверка синтеза</source>
        <translation>Design check</translation>
    </message>
    <message>
        <source>Запасы устойчивости</source>
        <translation>Stability margins</translation>
    </message>
    <message>
        <source>Обзор по alfa</source>
        <translation>Alfa view</translation>
    </message>
    <message>
        <source>Проверка по допускам</source>
        <translation>Tolerance band study</translation>
    </message>
    <message>
        <source>2. Перебор степени устойчивости</source>
        <translation>2. Sweep over the degree of stability</translation>
    </message>
    <message>
        <source>Ошибка e и максимум управления max|u| по alfa</source>
        <translation>Error e and peak control max|u| over alfa</translation>
    </message>
    <message>
        <source>Перебор не дал ни одной точки.</source>
        <translation>The sweep gave no point.</translation>
    </message>
    <message>
        <source>Протокол расчета</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Примечания</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>3. Выбранная степень устойчивости и коэффициенты</source>
        <translation>3. Chosen degree of stability and coefficients</translation>
    </message>
    <message>
        <source>alfa=%1  Ke=%2  b2=%3  b1=%4</source>
        <translation>alfa=%1  Ke=%2  b2=%3  b1=%4</translation>
    </message>
    <message>
        <source>alfaопт=%1  e=%2</source>
        <translation>alfa opt=%1  e=%2</translation>
    </message>
    <message>
        <source>Степень устойчивости не выбрана: оптимум не найден.</source>
        <translation>No degree of stability chosen: no optimum was found.</translation>
    </message>
    <message>
        <source>Текст «%1» не задает степень устойчивости: %2.</source>
        <translation>The text “%1” gives no degree of stability: %2.</translation>
    </message>
    <message>
        <source>4. Проверка синтеза при alfa=%1</source>
        <translation>4. Design check at alfa=%1</translation>
    </message>
    <message>
        <source>Переходный процесс: q и u (моделирование и идеальный контур)</source>
        <translation>Step response: q and u (simulated and ideal loop)</translation>
    </message>
    <message>
        <source>Полюса: все</source>
        <translation>Poles: all</translation>
    </message>
    <message>
        <source>Полюса: вблизи нуля</source>
        <translation>Poles: near zero</translation>
    </message>
    <message>
        <source>ЛАЧХ разомкнутого контура |L|, дБ</source>
        <translation>Open-loop magnitude |L|, dB</translation>
    </message>
    <message>
        <source>ЛФЧХ разомкнутого контура arg L, град</source>
        <translation>Open-loop phase arg L, deg</translation>
    </message>
    <message>
        <source>Годограф Найквиста L(jw)</source>
        <translation>Nyquist plot of L(jw)</translation>
    </message>
    <message>
        <source>Показатели, полюса и запасы</source>
        <translation>Figures, poles and margins</translation>
    </message>
    <message>
        <source>5. Обзор по alfa</source>
        <translation>5. Alfa view</translation>
    </message>
    <message>
        <source>Траектории полюсов при изменении alfa</source>
        <translation>Poles as alfa grows</translation>
    </message>
    <message>
        <source>Запасы устойчивости по alfa</source>
        <translation>Stability margins over alfa</translation>
    </message>
    <message>
        <source>Граница устойчивости непрерывного контура: %1</source>
        <translation>Stability boundary of the continuous loop: %1</translation>
    </message>
    <message>
        <source>Граница устойчивости контура расчета (шаг Эйлера): %1</source>
        <translation>Stability boundary of the loop as simulated (Euler step): %1</translation>
    </message>
    <message>
        <source>не найдена</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>контура нет</source>
        <translation>no loop</translation>
    </message>
    <message>
        <source>6. Допуски: проверка при alfa=%1 и по диапазону</source>
        <translation>6. Tolerances: the check at alfa=%1 and over the range</translation>
    </message>
    <message>
        <source>6. Допуски: проверка по диапазону</source>
        <translation>6. Tolerances: the check over the range</translation>
    </message>
    <message>
        <source>Объектов %1: номинальный, углов %2, внутри %3 (seed %4); изменяются %5.</source>
        <translation>Plants %1: the nominal, %2 corners, %3 inside (seed %4); varying %5.</translation>
    </message>
    <message>
        <source>%1 ±%2 %</source>
        <translation>%1 ±%2 %</translation>
    </message>
    <message>
        <source>Регулятор alfa=%1 на всех объектах</source>
        <translation>The controller of alfa=%1 on every plant</translation>
    </message>
    <message>
        <source>Синтез при alfa=%1 не выполнен: %2.</source>
        <translation>No design at alfa=%1: %2.</translation>
    </message>
    <message>
        <source>Завершились: %1 из %2; устойчивы: %3 из %2; max|u| не превышает u0: %4 из %2.</source>
        <translation>Completed: %1 of %2; stable: %3 of %2; max|u| within u0: %4 of %2.</translation>
    </message>
    <message>
        <source>Наибольшая ошибка e=%1 (объект %2)</source>
        <translation>Largest error e=%1 (plant %2)</translation>
    </message>
    <message>
        <source>Наибольший max|u|=%1 (объект %2)</source>
        <translation>Largest max|u|=%1 (plant %2)</translation>
    </message>
    <message>
        <source>Самый правый доминирующий полюс Re=%1 (объект %2)</source>
        <translation>Rightmost dominant pole Re=%1 (plant %2)</translation>
    </message>
    <message>
        <source>Наименьший запас по фазе %1 град (объект %2)</source>
        <translation>Least phase margin %1 deg (plant %2)</translation>
    </message>
    <message>
        <source>Ни один объект не завершил расчет.</source>
        <translation>No plant completed its run.</translation>
    </message>
    <message>
        <source>По диапазону alfa</source>
        <translation>Over the alfa range</translation>
    </message>
    <message>
        <source>Ошибка e и max|u| номинального объекта внутри наименьших и наибольших по допускам</source>
        <translation>Error e and max|u| of the nominal plant within the least and largest over the band</translation>
    </message>
    <message>
        <source>Робастный оптимум alfa=%1, худшее e=%2: Ke=%3 b2=%4 b1=%5</source>
        <translation>Robust optimum alfa=%1, worst e=%2: Ke=%3 b2=%4 b1=%5</translation>
    </message>
    <message>
        <source>Робастный оптимум alfa=%1, худшее e=%2</source>
        <translation>Robust optimum alfa=%1, worst e=%2</translation>
    </message>
    <message>
        <source>Робастный оптимум не найден: нет alfa, при котором завершаются все объекты.</source>
        <translation>No robust optimum: no alfa at which every plant completes.</translation>
    </message>
    <message>
        <source>Шаг alfastep перестал изменять alfa: диапазон оборван.</source>
        <translation>The step alfastep stopped changing alfa: the range was cut there.</translation>
    </message>
    <message>
        <source>Диапазон alfa слишком длинен для проверки по допускам: она не выполнена.</source>
        <translation>The alfa range is too long for the tolerance band study: it was not made.</translation>
    </message>
    <message>
        <source>e</source>
        <translation>e</translation>
    </message>
    <message>
        <source>max|u|</source>
        <translation>max|u|</translation>
    </message>
    <message>
        <source>u0</source>
        <translation>u0</translation>
    </message>
    <message>
        <source>alfaопт</source>
        <translation>alfa opt</translation>
    </message>
    <message>
        <source>alfa</source>
        <translation>alfa</translation>
    </message>
    <message>
        <source>q</source>
        <translation>q</translation>
    </message>
    <message>
        <source>u</source>
        <translation>u</translation>
    </message>
    <message>
        <source>q идеал.</source>
        <translation>q ideal</translation>
    </message>
    <message>
        <source>u идеал.</source>
        <translation>u ideal</translation>
    </message>
    <message>
        <source>заданные</source>
        <translation>designed</translation>
    </message>
    <message>
        <source>фактические</source>
        <translation>actual</translation>
    </message>
    <message>
        <source>непрерывный</source>
        <translation>continuous</translation>
    </message>
    <message>
        <source>как в расчете</source>
        <translation>as simulated</translation>
    </message>
    <message>
        <source>запас по усилению</source>
        <translation>gain margin</translation>
    </message>
    <message>
        <source>запас по фазе</source>
        <translation>phase margin</translation>
    </message>
    <message>
        <source>окружность 1/Ms</source>
        <translation>1/Ms circle</translation>
    </message>
    <message>
        <source>запас по усилению, дБ</source>
        <translation>gain margin, dB</translation>
    </message>
    <message>
        <source>запас по фазе, град</source>
        <translation>phase margin, deg</translation>
    </message>
    <message>
        <source>граница</source>
        <translation>boundary</translation>
    </message>
    <message>
        <source>граница расчета</source>
        <translation>boundary as simulated</translation>
    </message>
    <message>
        <source>e номин.</source>
        <translation>e nominal</translation>
    </message>
    <message>
        <source>e мин.</source>
        <translation>e least</translation>
    </message>
    <message>
        <source>e макс.</source>
        <translation>e largest</translation>
    </message>
    <message>
        <source>max|u| номин.</source>
        <translation>max|u| nominal</translation>
    </message>
    <message>
        <source>max|u| мин.</source>
        <translation>max|u| least</translation>
    </message>
    <message>
        <source>max|u| макс.</source>
        <translation>max|u| largest</translation>
    </message>
    <message>
        <source>робастный оптимум</source>
        <translation>robust optimum</translation>
    </message>
    <message>
        <source>t, с</source>
        <translation>t, s</translation>
    </message>
    <message>
        <source>w, рад/с</source>
        <translation>w, rad/s</translation>
    </message>
    <message>
        <source>Re</source>
        <translation>Re</translation>
    </message>
    <message>
        <source>Im</source>
        <translation>Im</translation>
    </message>
    <message>
        <source>Отчёт по файлу настроек %1</source>
        <translation>Report on the settings file %1</translation>
    </message>
    <message>
        <source>Стр. %1 из %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Уточненный оптимум (здесь max|u| пересекает u0: при следующем числе, alfa=%7, max|u|=%8 уже превышает u0): alfa=%1  e=%2  max|u|=%3  Ke=%4  b2=%5  b1=%6</source>
        <translation>Refined optimum (max|u| crosses u0 here: at the next float, alfa=%7, max|u|=%8 is already above u0): alfa=%1  e=%2  max|u|=%3  Ke=%4  b2=%5  b1=%6</translation>
    </message>
    <message>
        <source>Лист утверждения</source>
        <translation>Sign-off sheet</translation>
    </message>
    <message>
        <source>Автор</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>Проверил</source>
        <translation>Reviewer</translation>
    </message>
    <message>
        <source>Редакция</source>
        <translation>Revision</translation>
    </message>
    <message>
        <source>Подпись, дата</source>
        <translation>Signature, date</translation>
    </message>
    <message>
        <source>Настройки прочитаны в локали %1, десятичный разделитель «%2»</source>
        <translation>Settings read under the locale %1, decimal separator “%2”</translation>
    </message>
    <message>
        <source>Полный путь файла настроек: %1</source>
        <translation>Settings file, full path: %1</translation>
    </message>
    <message>
        <source>Кандидаты alfa</source>
        <translation>Candidate alfas</translation>
    </message>
    <message>
        <source>Кандидат</source>
        <translation>Candidate</translation>
    </message>
    <message>
        <source>max|u| идеал.</source>
        <translation>max|u| ideal</translation>
    </message>
    <message>
        <source>max|u| расч.</source>
        <translation>max|u| sim.</translation>
    </message>
    <message>
        <source>PM, °</source>
        <translation>PM, °</translation>
    </message>
    <message>
        <source>GM, дБ</source>
        <translation>GM, dB</translation>
    </message>
    <message>
        <source>демпф.</source>
        <translation>damping</translation>
    </message>
    <message>
        <source>aопт (правило)</source>
        <translation>aopt (rule)</translation>
    </message>
    <message>
        <source>уточн. предел</source>
        <translation>refined limit</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Перебор не дал ни одного кандидата.</source>
        <translation>The sweep gave no candidate.</translation>
    </message>
    <message>
        <source>Регулятор для реализации</source>
        <translation>Controller to implement</translation>
    </message>
    <message>
        <source>u = Ke·(1 − m4 − b1·m4′ − b2·m4″), при alfa = %1:</source>
        <translation>u = Ke·(1 − m4 − b1·m4′ − b2·m4″), at alfa = %1:</translation>
    </message>
    <message>
        <source>m4 — выход измерительной цепи, задание — единичный скачок; m4′ и m4″ — разности назад по шагу dt = %1 с.</source>
        <translation>m4 is the measuring chain&apos;s output, the set point a unit step; m4′ and m4″ are backward differences over the step dt = %1 s.</translation>
    </message>
    <message>
        <source>Степень устойчивости не выбрана: регулятора нет.</source>
        <translation>No degree of stability was chosen: there is no controller.</translation>
    </message>
    <message>
        <source>заданное alfa</source>
        <translation>given alfa</translation>
    </message>
    <message>
        <source>итог</source>
        <translation>verdict</translation>
    </message>
    <message>
        <source>Требования и итог при alfa = %1</source>
        <translation>Requirements and verdict at alfa = %1</translation>
    </message>
    <message>
        <source>Требования не заданы ([Requirements]); пик управления |u| ≤ u0 проверяется всегда.</source>
        <translation>No requirements given ([Requirements]); the peak control |u| ≤ u0 is always checked.</translation>
    </message>
    <message>
        <source>Требование</source>
        <translation>Requirement</translation>
    </message>
    <message>
        <source>предел</source>
        <translation>limit</translation>
    </message>
    <message>
        <source>значение</source>
        <translation>value</translation>
    </message>
    <message>
        <source>запас</source>
        <translation>slack</translation>
    </message>
    <message>
        <source>umax: идеальный max|u| ≤ u0</source>
        <translation>umax: ideal max|u| ≤ u0</translation>
    </message>
    <message>
        <source>Итог: при alfa = %1 все требования выполнены.</source>
        <translation>Verdict: at alfa = %1 every requirement is met.</translation>
    </message>
    <message>
        <source>Итог: при alfa = %1 не выполнены: %2.</source>
        <translation>Verdict: at alfa = %1 not met: %2.</translation>
    </message>
    <message>
        <source>Отчёт рекомендует кандидата «%1» (alfa = %2): из кандидатов, выполняющих все требования, у него наименьшая ошибка e.</source>
        <translation>The report recommends the candidate “%1” (alfa = %2): of the candidates that meet every requirement, it has the least error e.</translation>
    </message>
    <message>
        <source>Отчёт не рекомендует ни одного кандидата: ни один не выполняет всех требований; регулятор ниже утверждать нельзя.</source>
        <translation>The report recommends no candidate: none meets every requirement; the controller below must not be signed off.</translation>
    </message>
    <message>
        <source>Ни одно alfa перебора не выполняет всех требований; вместе не выполнимы: %1.</source>
        <translation>No alfa of the sweep meets every requirement; not met together: %1.</translation>
    </message>
    <message>
        <source>рекомендуемое</source>
        <translation>recommended</translation>
    </message>
    <message>
        <source>Вероятность отказа %1 (95 % интервал Уилсона %2–%3); отказали: %4, случайных объектов: %5</source>
        <translation>Probability of failure %1 (95 % Wilson interval %2–%3); failed: %4, random plants: %5</translation>
    </message>
    <message>
        <source>Наименьшее среднее e=%1 при вероятности отказа ниже %2: alfa=%3</source>
        <translation>Least mean e=%1 with a probability of failure below %2: alfa=%3</translation>
    </message>
    <message>
        <source>Нет alfa с вероятностью отказа ниже %1.</source>
        <translation>No alfa has a probability of failure below %1.</translation>
    </message>
    <message>
        <source>по допускам</source>
        <translation>band</translation>
    </message>
    <message>
        <source>4.1. Реальный контур при alfa=%1</source>
        <translation>4.1. The real loop at alfa=%1</translation>
    </message>
    <message>
        <source>Реальный контур: q и u, запрошенное и поданное</source>
        <translation>Real loop: q, and u asked for and applied</translation>
    </message>
    <message>
        <source>Функции чувствительности S, T, CS, PS</source>
        <translation>Sensitivity functions S, T, CS, PS</translation>
    </message>
    <message>
        <source>|·|, дБ</source>
        <translation>|·|, dB</translation>
    </message>
    <message>
        <source>уставка</source>
        <translation>set point</translation>
    </message>
    <message>
        <source>нагрузка</source>
        <translation>load</translation>
    </message>
    <message>
        <source>Реализация с периодом Ts</source>
        <translation>Implementation with period Ts</translation>
    </message>
    <message>
        <source>4.2. Реализация при alfa=%1: регулятор с периодом Ts</source>
        <translation>4.2. Implementation at alfa=%1: the controller sampled every Ts</translation>
    </message>
    <message>
        <source>4.2. Реализация: регулятор с периодом Ts</source>
        <translation>4.2. Implementation: the controller sampled every Ts</translation>
    </message>
    <message>
        <source>Период выборки Ts=%1 с, фильтр производных Td=%2 с, задержка вычисления на один такт: %3.</source>
        <translation>Sampling period Ts=%1 s, derivative filter Td=%2 s, one sample of computation delay: %3.</translation>
    </message>
    <message>
        <source>Дискретный контур не рассчитан: %1.</source>
        <translation>The sampled loop was not computed: %1.</translation>
    </message>
    <message>
        <source>Степень устойчивости не выбрана: реализовать нечего.</source>
        <translation>No degree of stability was chosen: there is nothing to implement.</translation>
    </message>
    <message>
        <source>Разностное уравнение регулятора</source>
        <translation>The controller&apos;s difference equation</translation>
    </message>
    <message>
        <source>Дискретный контур рядом с непрерывным</source>
        <translation>The sampled loop beside the continuous one</translation>
    </message>
    <message>
        <source>Показатель</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>дискретный</source>
        <translation>sampled</translation>
    </message>
    <message>
        <source>разность</source>
        <translation>difference</translation>
    </message>
    <message>
        <source>max|sat(u)|</source>
        <translation>max|sat(u)|</translation>
    </message>
    <message>
        <source>перерегулирование, %</source>
        <translation>overshoot, %</translation>
    </message>
    <message>
        <source>время установления (2 %), с</source>
        <translation>settling time (2 %), s</translation>
    </message>
    <message>
        <source>запас по усилению, раз</source>
        <translation>gain margin, times</translation>
    </message>
    <message>
        <source>запас по запаздыванию, с</source>
        <translation>delay margin, s</translation>
    </message>
    <message>
        <source>замкнутый контур</source>
        <translation>closed loop</translation>
    </message>
    <message>
        <source>устойчив</source>
        <translation>stable</translation>
    </message>
    <message>
        <source>неустойчив</source>
        <translation>unstable</translation>
    </message>
    <message>
        <source>Выбор периода Ts</source>
        <translation>Choosing the period Ts</translation>
    </message>
    <message>
        <source>Наибольший Ts, при котором запас по фазе меньше непрерывного (%2 град) не более чем на %1 град: %3</source>
        <translation>The largest Ts at which the phase margin stays within %1 deg of the continuous one (%2 deg): %3</translation>
    </message>
    <message>
        <source>не найден</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Ts, с</source>
        <translation>Ts, s</translation>
    </message>
    <message>
        <source>сохраняет запас</source>
        <translation>keeps the margin</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Дискретный контур: q и удерживаемое u по тактам Ts</source>
        <translation>Sampled loop: q and the held u on the sample grid</translation>
    </message>
    <message>
        <source>Непрерывный контур (идеальный): q и u</source>
        <translation>Continuous loop (ideal): q and u</translation>
    </message>
    <message>
        <source>u удерж.</source>
        <translation>u held</translation>
    </message>
    <message>
        <source>Наибольший Ts, при котором запас по фазе меньше непрерывного (%2 град) не более чем на %1 град и требования выполнены: %3</source>
        <translation>The largest Ts at which the phase margin stays within %1 deg of the continuous one (%2 deg) and the requirements pass: %3</translation>
    </message>
    <message>
        <source>Требования: дискретный контур им удовлетворяет</source>
        <translation>Requirements: the sampled loop passes them</translation>
    </message>
    <message>
        <source>Требования: дискретный контур не удовлетворяет %1</source>
        <translation>Requirements: the sampled loop fails %1</translation>
    </message>
</context>
<context>
    <name>modal::ui::ResponseChart</name>
    <message>
        <source>t, с</source>
        <translation>t, s</translation>
    </message>
    <message>
        <source>уставка q=1</source>
        <translation>set point q=1</translation>
    </message>
    <message>
        <source>Переходный процесс: расчет не сделал ни шага</source>
        <translation>Step response: the simulation made no step</translation>
    </message>
    <message>
        <source>Переходный процесс при alfa=%1</source>
        <translation>Step response at alfa=%1</translation>
    </message>
    <message>
        <source>q(t) идеальный</source>
        <translation>q(t) ideal</translation>
    </message>
    <message>
        <source>u(t) идеальный</source>
        <translation>u(t) ideal</translation>
    </message>
</context>
<context>
    <name>modal::ui::ResultChart</name>
    <message>
        <source>Зависимость e(alfa)&lt;br&gt;&amp;nbsp;</source>
        <translation>Error e(alfa)&lt;br&gt;&amp;nbsp;</translation>
    </message>
</context>
<context>
    <name>modal::ui::SampledResponseChart</name>
    <message>
        <source>t, с</source>
        <translation>t, s</translation>
    </message>
    <message>
        <source>уставка</source>
        <translation>set point</translation>
    </message>
    <message>
        <source>q(t) непрерывный</source>
        <translation>q(t) continuous</translation>
    </message>
    <message>
        <source>u(t) непрерывный</source>
        <translation>u(t) continuous</translation>
    </message>
</context>
<context>
    <name>modal::ui::SeparatorHintNotice</name>
    <message>
        <source>Степень устойчивости пишется с десятичным разделителем «%1»: %2</source>
        <translation>The degree of stability is written with the decimal separator “%1”: %2</translation>
    </message>
</context>
<context>
    <name>modal::ui::SettingsStatus</name>
    <message>
        <source>Показать замечания к файлу настроек</source>
        <translation>Show the findings in the settings file</translation>
    </message>
    <message>
        <source>Настройки: %1</source>
        <translation>Settings: %1</translation>
    </message>
    <message>
        <source>Файл настроек не найден: %1</source>
        <translation>Settings file not found: %1</translation>
    </message>
    <message>
        <source>Замечаний: %1</source>
        <translation>Findings: %1</translation>
    </message>
    <message>
        <source>Замечания к файлу настроек:
</source>
        <translation>Findings in the settings file:
</translation>
    </message>
</context>
<context>
    <name>modal::ui::SweepProgressBar</name>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Остановить расчет (Esc)</source>
        <translation>Stop the computation (Esc)</translation>
    </message>
    <message>
        <source>Вложенный расчет %1: </source>
        <translation>Nested computation %1: </translation>
    </message>
    <message>
        <source>расчет...</source>
        <translation>computing...</translation>
    </message>
    <message>
        <source>прогонов %1 из %2</source>
        <translation>runs %1 of %2</translation>
    </message>
    <message>
        <source>, прошло %1</source>
        <translation>, elapsed %1</translation>
    </message>
    <message>
        <source>, осталось ~%1</source>
        <translation>, about %1 left</translation>
    </message>
</context>
<context>
    <name>modal::ui::TForm1</name>
    <message>
        <source>Построить график</source>
        <translation>Plot chart</translation>
    </message>
    <message>
        <source>Рассчитать параметры</source>
        <translation>Compute coefficients</translation>
    </message>
    <message>
        <source>Скопировать график в буфер</source>
        <translation>Copy chart to clipboard</translation>
    </message>
    <message>
        <source>Скопировать окно в буфер</source>
        <translation>Copy window to clipboard</translation>
    </message>
    <message>
        <source>Модальный метод ситеза</source>
        <translation>Modal synthesis</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Уже выполняются %1 вложенных расчета; новый расчет не начат</source>
        <translation>%1 nested computations are already running; no new one was started</translation>
    </message>
    <message>
        <source>Следующие команды читают настройки из %1</source>
        <translation>The next commands read their settings from %1</translation>
    </message>
    <message>
        <source>(пусто)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>Не удалось восстановить %1: %2</source>
        <translation>Could not restore %1: %2</translation>
    </message>
    <message>
        <source>Файл %1 восстановлен как был до изменения</source>
        <translation>The file %1 is restored as it was before the change</translation>
    </message>
    <message>
        <source>В файле %1 возвращены прежние значения; изменения другой программы сохранены</source>
        <translation>The old values are back in %1; the changes another program made are kept</translation>
    </message>
    <message>
        <source>Файл %1 изменён другой программой после сохранения параметров; отмена не выполнена, чтобы не потерять эти изменения</source>
        <translation>Another program changed %1 after the parameters were saved; nothing was undone, so that those changes are not lost</translation>
    </message>
    <message>
        <source>Отчёт уже строится; %1 не записан</source>
        <translation>A report is being made already; %1 not written</translation>
    </message>
    <message>
        <source>Отчёт записан: %1</source>
        <translation>Report written: %1</translation>
    </message>
    <message>
        <source>Расчет остановлен; отчёт %1 не записан</source>
        <translation>Computation stopped; report %1 not written</translation>
    </message>
    <message>
        <source>Не удалось сохранить %1: %2</source>
        <translation>Could not save %1: %2</translation>
    </message>
    <message>
        <source>Отчёт уже строится</source>
        <translation>A report is being made already</translation>
    </message>
</context>
</TS>
