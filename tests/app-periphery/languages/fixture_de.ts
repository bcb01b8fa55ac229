<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Fixture</name>
    <message><source>fixture_both</source><translation>Beide</translation></message>
    
</context>
<context>
    <name>WindowsOnly</name>
    <message><source>fixture_both</source><translation>Beide</translation></message>
</context>
</TS>
