#pragma once
#include <QString>

namespace arap {

/// The mnemonic code of a name: the upper-case pinyin initial of each Chinese character, every
/// other character kept as it is ("张三" gives "ZS", "abc张三" gives "abcZS", "A-1 号" gives
/// "A-1 H"). Works on the name's GBK (code page 936) bytes: characters of the GB2312 levels
/// give their initial ("[" for the radical forms without a reading), GB2312 symbols and
/// full-width forms stay, and bytes that form no GB2312 character are copied one by one.
/// Characters that GBK cannot hold become "?". Pure; callable on any thread.
QString MakeNameCode(const QString& name);

} // namespace arap
