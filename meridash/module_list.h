// Windows only: Meridash's detail-module host, the process-wide list of loaded modules and their
// chain state, and the parts of the host that talk to the platform's library loader.
#pragma once

#include <vector>

#include "module_chain.h"
#include "module_record.h"

// Created empty on first use; its storage is released when the library leaves the process.
std::vector<DetailModule>& DetailModules();

extern ModuleChain moduleChain;

// Loads every library that "detailmodulesx64.txt" names, one path per line, appends each to
// DetailModules() and runs its Load; a line that names this plug-in itself is skipped. Raises
// std::filesystem::filesystem_error when a path's existence cannot be determined. First it
// finishes the unloading of a Dispose that a module's exception abandoned.
void LoadDetailModules();

// Raises std::runtime_error naming the first module that answers another interface version.
void CheckModuleVersions();

// Disposes and releases every module in list order and empties the list; first it finishes the
// unloading of a Dispose that a module's exception abandoned.
void UnloadDetailModules();
