#!/usr/bin/python3
"""Writes tests/app/NameCodeReadings.txt: for every GB2312 level-2 character (rows 0xD8 to
0xF7) the initials of its standard modern readings, against which the tests check the
mnemonic-code table app/NameCodeTable.inc.

Run (Debian package unicode-data):
  /usr/bin/python3 scripts/gen-namecode-readings.py > tests/app/NameCodeReadings.txt

Readings, from the Unihan database: those of the General Standard Chinese Characters
dictionary of 2013 (kTGHZ2013) where it has the character, else those of the Modern Chinese
Dictionary (kXHC1983), else kMandarin with kHanyuPinyin. Two characters are set by hand: 剡
also keeps yǎn, its other modern reading, which the first row of the table has always used;
蚵 has kē (as in 蚵仔), which Unihan does not list for it.
Line format: the row's first byte in hex, then 94 tokens, one per second byte 0xA1 to 0xFE:
the allowed initials, or "[" for the radical forms without a reading of their own.
"""
import bz2
import unicodedata

FIELDS = ('kTGHZ2013', 'kXHC1983', 'kMandarin', 'kHanyuPinyin')
BY_HAND = {'剡': 'SY', '蚵': 'K'}
RADICAL_FORMS = set('丨丿丶匚刂冂亻勹亠冫冖讠卩阝廴凵艹廾扌囗彳彡犭夂饣忄丬氵宀辶彐屮纟攵灬礻肀钅疒衤虍')


def unihan_readings():
    readings = {}
    with bz2.open('/usr/share/unicode/Unihan_Readings.txt.bz2', 'rt', encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            code, field, value = line.rstrip('\n').split('\t')
            if field in FIELDS:
                readings.setdefault(chr(int(code[2:], 16)), {})[field] = value
    return readings


def syllables(field, value):
    if field in ('kMandarin',):
        return value.split(' ')
    return [s for entry in value.split(' ') for s in entry.split(':')[1].split(',')]


def initials(fields):
    def of(field):
        return {unicodedata.normalize('NFD', s)[0].upper() for s in syllables(field, fields[field])}

    for field in ('kTGHZ2013', 'kXHC1983'):
        if field in fields:
            return of(field)
    return set().union(*(of(f) for f in ('kMandarin', 'kHanyuPinyin') if f in fields))


def main():
    readings = unihan_readings()
    for row in range(0xD8, 0xF8):
        tokens = []
        for cell in range(0xA1, 0xFF):
            ch = bytes([row, cell]).decode('gb2312')
            if ch in RADICAL_FORMS:
                tokens.append('[')
            elif ch in BY_HAND:
                tokens.append(BY_HAND[ch])
            else:
                letters = ''.join(sorted(initials(readings[ch])))
                assert letters and letters.isalpha(), ch
                tokens.append(letters)
        print('%X %s' % (row, ' '.join(tokens)))


if __name__ == '__main__':
    main()
