#include "engine/model_globals.h"

ModelGlobalsC& ModelGlobals() {
    static ModelGlobalsC globals;
    return globals;
}
