/*
 * Creates the mixin-carrying node through the shared finishCreate helper.
 */
#include "ml/widgets/NodeExt_.h"

NodeExt_* NodeExt_::create() { return finishCreate(new NodeExt_()); }
