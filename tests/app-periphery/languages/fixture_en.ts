<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Fixture</name>
    <message><source>fixture_both</source><translation>Both</translation></message>
    <message><source>fixture_english_only</source><translation>English only</translation></message>
</context>
<context>
    <name>WindowsOnly</name>
    <message><source>fixture_both</source><translation>Both</translation></message>
</context>
</TS>
