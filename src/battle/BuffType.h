// Names for the kinds of buff, the values of the buff table's `BUF` column.
#pragma once

struct BuffType {
    // Fractions added to the percentage modifier of an attribute.
    static constexpr int MaxAtkPercent = 1;
    static constexpr int MinAtkPercent = 2;
    static constexpr int WlDefPercent = 3;
    static constexpr int FsDefPercent = 4;
    static constexpr int HitPercent = 5;
    static constexpr int DodgePercent = 6;
    static constexpr int CriPercent = 7;
    static constexpr int TenacityPercent = 8;
    // A fraction added to the cooldown factor.
    static constexpr int Cooldown = 9;
    // Flat amounts added to the same eight attributes, in the same order.
    static constexpr int MaxAtkAmount = 10;
    static constexpr int MinAtkAmount = 11;
    static constexpr int WlDefAmount = 12;
    static constexpr int FsDefAmount = 13;
    static constexpr int HitAmount = 14;
    static constexpr int DodgeAmount = 15;
    static constexpr int CriAmount = 16;
    static constexpr int TenacityAmount = 17;
    static constexpr int TemporaryHp = 18;
    static constexpr int Control = 19;
    static constexpr int Silence = 20;
    static constexpr int HealOverTime = 21;
    static constexpr int DamageOverTime = 22;
    // Part of the damage taken sent back: from every attacker, from RowClass 1 only.
    static constexpr int Reflect = 23;
    static constexpr int ReflectClass1 = 24;
    static constexpr int Dispel = 25;
    // HP does not drop.
    static constexpr int Bati = 26;
    static constexpr int DrainMp = 27;
    static constexpr int HealByMaxAtk = 28;
    static constexpr int ManaOverTime = 29;
    // The skill rows that replace the basic attack and the skill while the buff lasts.
    static constexpr int ReplaceAttack = 30;
    static constexpr int ReplaceSkill = 31;
};
