<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="ru_RU">
<context>
    <name>modal::ui::AlfaViewWindow</name>
    <message numerus="yes">
        <source>alfa от %1 до %2, %n значений; цвет полюсов — от синего (первое alfa) до красного (последнее)</source>
        <translation>
            <numerusform>alfa от %1 до %2, %n значение; цвет полюсов — от синего (первое alfa) до красного (последнее)</numerusform>
            <numerusform>alfa от %1 до %2, %n значения; цвет полюсов — от синего (первое alfa) до красного (последнее)</numerusform>
            <numerusform>alfa от %1 до %2, %n значений; цвет полюсов — от синего (первое alfa) до красного (последнее)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>modal::ui::BandWindow</name>
    <message numerus="yes">
        <source>%n объектов</source>
        <translation>
            <numerusform>%n объект</numerusform>
            <numerusform>%n объекта</numerusform>
            <numerusform>%n объектов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>изменяются %n параметров</source>
        <translation>
            <numerusform>изменяется %n параметр</numerusform>
            <numerusform>изменяются %n параметра</numerusform>
            <numerusform>изменяются %n параметров</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n углов</source>
        <translation>
            <numerusform>%n угол</numerusform>
            <numerusform>%n угла</numerusform>
            <numerusform>%n углов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n значений alfa</source>
        <translation>
            <numerusform>%n значение alfa</numerusform>
            <numerusform>%n значения alfa</numerusform>
            <numerusform>%n значений alfa</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>modal::ui::FindingsBar</name>
    <message numerus="yes">
        <source>%n значений не прочитаны — использованы значения по умолчанию</source>
        <translation>
            <numerusform>%n значение не прочитано — использовано значение по умолчанию</numerusform>
            <numerusform>%n значения не прочитаны — использованы значения по умолчанию</numerusform>
            <numerusform>%n значений не прочитаны — использованы значения по умолчанию</numerusform>
        </translation>
    </message>
</context>
</TS>
