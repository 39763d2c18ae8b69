/*
 * Scans names in order, ignoring case, so the first of duplicates wins.
 */
#include "dbf/DbfFieldDef.h"

#include <strings.h>

int TDbfFieldDefs::IndexOf(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (strcasecmp(items_[i].FieldName.c_str(), name.c_str()) == 0) return i;
    return -1;
}

const TDbfFieldDef* TDbfFieldDefs::Find(const std::string& name) const {
    int i = IndexOf(name);
    // The pointer goes into items_, so a later Add or Clear may invalidate it.
    return i < 0 ? nullptr : &items_[i];
}
