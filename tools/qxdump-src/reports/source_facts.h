// What the importer (tools/qxsource) needs beyond the dump: the dump
// itself, every resource's stored bytes in every language, and each
// bit-field helper's answers over enough arguments to tell which bits it
// keeps. One document on stdout, schema "qxdump-source/1".
#pragma once

#include "checks/inspection.h"

namespace qxdump {

constexpr const char *sourceSchema = "qxdump-source/1";

// Makes the further helper calls (in a fresh worker: the inspection has
// unloaded the module) and prints the document.
void print_source_facts(const Inspection &in, const Resources &resources, Module &module);

} // namespace qxdump
