// A script function for tests that check that garbage is collected:
// MajorCollections() gives how many full collections the script engine has
// run. Register kCollectionCountModule before the script host starts.
#pragma once

#include <js/GCAPI.h>

#include "engine/script/binding_script.h"

namespace talvek_test {

inline bool MajorCollections(ScriptCall& call) {
    return call.ReturnNumber(JS_GetGCParameter(call.cx, JSGC_MAJOR_GC_NUMBER));
}

inline const ScriptFunction kCollectionCountFunctions[] = {{"MajorCollections", 0, MajorCollections}};
inline const ScriptModule kCollectionCountModule(kCollectionCountFunctions);

}  // namespace talvek_test
