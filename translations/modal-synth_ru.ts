<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>modal::Model</name>
    <message>
        <source>; %1 is used</source>
        <translation>; используется %1</translation>
    </message>
    <message>
        <source>is not a tolerance in percent from 0 up to below 100</source>
        <translation>не допуск в процентах от 0 до значения меньше 100</translation>
    </message>
    <message>
        <source>is negative</source>
        <translation>отрицательно</translation>
    </message>
    <message>
        <source>is more than the band allows</source>
        <translation>больше, чем допускает расчет допусков</translation>
    </message>
    <message>
        <source>settings file &quot;%1&quot; not found; the defaults are used</source>
        <translation>файл настроек «%1» не найден; используются значения по умолчанию</translation>
    </message>
    <message>
        <source>settings file &quot;%1&quot; is not a regular file; the defaults are used</source>
        <translation>файл настроек «%1» не является обычным файлом; используются значения по умолчанию</translation>
    </message>
    <message>
        <source>settings file &quot;%1&quot; cannot be read: %2; the defaults are used</source>
        <translation>файл настроек «%1» не удалось прочитать: %2; используются значения по умолчанию</translation>
    </message>
    <message>
        <source>unknown setting &quot;%1&quot; given as an override; it is ignored</source>
        <translation>неизвестный параметр «%1» задан для замены; он не учитывается</translation>
    </message>
    <message>
        <source>1 key is not in the file; the default is used for %1</source>
        <translation>в файле нет 1 ключа; для него используется значение по умолчанию: %1</translation>
    </message>
    <message>
        <source>%1 keys are not in the file; the default is used for %2</source>
        <translation>в файле нет ключей (%1); для них используются значения по умолчанию: %2</translation>
    </message>
    <message>
        <source>x1=%1 is not above 0: every e is x1 times the error, so none means anything</source>
        <translation>x1=%1 не больше 0: каждое e равно x1, умноженному на ошибку, поэтому ни одно не имеет смысла</translation>
    </message>
    <message>
        <source>alfastep=%1 is not above 0: the sweep stops after its first alfa</source>
        <translation>alfastep=%1 не больше 0: перебор останавливается после первого alfa</translation>
    </message>
    <message>
        <source>tfinite=%1 is not above 0: a run makes no step and its e is 0</source>
        <translation>tfinite=%1 не больше 0: прогон не делает ни шага, и его e равно 0</translation>
    </message>
    <message>
        <source>[%1] appears twice; the first is used</source>
        <translation>раздел [%1] встречается дважды; используется первый</translation>
    </message>
    <message>
        <source>[%1] appears %2 times; the first is used</source>
        <translation>раздел [%1] встречается несколько раз (%2); используется первый</translation>
    </message>
    <message>
        <source>%1 appears twice in [%2]; the first is used</source>
        <translation>ключ %1 встречается в [%2] дважды; используется первый</translation>
    </message>
    <message>
        <source>%1 appears %2 times in [%3]; the first is used</source>
        <translation>ключ %1 встречается в [%3] несколько раз (%2); используется первый</translation>
    </message>
    <message>
        <source>%1 more lines with unknown or repeated names are not listed</source>
        <translation>еще строк с неизвестными или повторными именами, не вошедших в список: %1</translation>
    </message>
    <message>
        <source>unknown section [%1] (a typo?); its lines are ignored</source>
        <translation>неизвестный раздел [%1] (опечатка?); его строки не учитываются</translation>
    </message>
    <message>
        <source>%1 stands before any section; it is ignored</source>
        <translation>%1 стоит перед первым разделом; не учитывается</translation>
    </message>
    <message>
        <source>unknown key %1 in [%2] (a typo?); it is ignored</source>
        <translation>неизвестный ключ %1 в [%2] (опечатка?); не учитывается</translation>
    </message>
    <message>
        <source>%1: the value is %2 characters long; only its first %3 are read</source>
        <translation>%1: длина значения %2 символов; читаются только первые %3</translation>
    </message>
    <message>
        <source>%1 is outside the 32-bit range</source>
        <translation>%1 — вне 32-битного диапазона</translation>
    </message>
    <message>
        <source>%1 is not a whole number (it has a fraction or an exponent)</source>
        <translation>%1 — не целое число (есть дробная часть или порядок)</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 — не число</translation>
    </message>
    <message>
        <source>%1 is not a number in this system&apos;s format (decimal separator %2)</source>
        <translation>%1 — не число в формате системы (десятичный разделитель %2)</translation>
    </message>
    <message>
        <source>with %1 it would read as %2</source>
        <translation>с разделителем %1 читалось бы как %2</translation>
    </message>
    <message>
        <source>; the default %1 is used</source>
        <translation>; используется значение по умолчанию %1</translation>
    </message>
    <message>
        <source>is not a phase margin from 0 up to 180 degrees</source>
        <translation>не запас по фазе от 0 до 180 градусов</translation>
    </message>
    <message>
        <source>is below 1, which no loop&apos;s peak sensitivity is</source>
        <translation>меньше 1, а пик чувствительности любого контура не меньше 1</translation>
    </message>
    <message>
        <source>is not a damping from 0 up to 1</source>
        <translation>не демпфирование от 0 до 1</translation>
    </message>
    <message>
        <source>is not a probability above 0 and below 1</source>
        <translation>не вероятность больше 0 и меньше 1</translation>
    </message>
    <message>
        <source>%1 is not one of %2</source>
        <translation>%1 — не одно из слов %2</translation>
    </message>
    <message>
        <source>it is not required</source>
        <translation>не требуется</translation>
    </message>
    <message>
        <source>%1 is neither a number in this system&apos;s format (decimal separator %2) nor %3</source>
        <translation>%1 — не число в формате системы (десятичный разделитель %2) и не %3</translation>
    </message>
    <message>
        <source>is neither 0 nor 1</source>
        <translation>не 0 и не 1</translation>
    </message>
    <message>
        <source>half of tfinite is used</source>
        <translation>используется половина tfinite</translation>
    </message>
</context>
</TS>
