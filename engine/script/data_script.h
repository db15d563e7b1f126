// The data objects of the script interface: save files (OpenFile), raw
// files, byte arrays with MD5 hashing, zlib compression of byte arrays and
// files, and the folder functions. Each Register call adds one module.
#pragma once

void RegisterFileScript();
void RegisterRawFileScript();
void RegisterByteArrayScript();
void RegisterCompressionScript();
void RegisterFolderScript();

inline void RegisterDataScripts() {
    RegisterFileScript();
    RegisterRawFileScript();
    RegisterByteArrayScript();
    RegisterCompressionScript();
    RegisterFolderScript();
}
