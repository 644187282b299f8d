#pragma once
// The kinds of entries, by the letter each is stored under (an entry's kind
// letter and its entered and calculated entry types).

namespace ZQTarvel {

enum ZQDEntryKind : char {
    ZQKindObject = 'O', // a plain entry; a parent whose children differ in kind
    ZQKindTask = 'T',
    ZQKindEvent = 'A', // an appointment
    ZQKindJournal = 'J',
    ZQKindPerson = 'P',  // a person, and a planning resource
    ZQKindAddress = 'D', // an address, and a group of entries
    ZQKindPlace = 'L',
    ZQKindMeasurement = 'M',
    ZQKindRecord = 'R',
    ZQKindTransaction = 'N',
    ZQKindPrayer = 'Y',
};

} // namespace ZQTarvel
