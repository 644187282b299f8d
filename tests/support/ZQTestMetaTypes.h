#pragma once
// The value types that test tables carry in QFETCH, declared once: a
// declaration must come before a type's first use, and one seen only by some
// tests (or only through a precompiled header) breaks the others' builds.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateExp.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibObject/object/ZQId.h"

#include <QMetaType>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(ZQTarvel::ZQDate)
Q_DECLARE_METATYPE(ZQTarvel::ZQDateExp)
Q_DECLARE_METATYPE(ZQTarvel::ZQDateSlot)
Q_DECLARE_METATYPE(ZQTarvel::ZQId)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<std::string>)
