// GetLocalName, GetLocalAddress, OpenAddress, ListenOnPort and the socket
// object ("socket"): TCP connections exchanging byte arrays. With networking
// not started every function gives null or "" and reports nothing.

#include "engine/devices/network_script.h"

#include <memory>
#include <vector>

#include "engine/devices/network.h"
#include "engine/script/binding_script.h"
#include "engine/script/byte_array_script.h"

namespace {

// The socket is open while `socket` holds it; close leaves the record in
// place so that later calls say the socket is closed.
struct SocketRecord : ScriptRecord {
    explicit SocketRecord(NetSocket* opened) : ScriptRecord(kKindSocket), socket(opened) {}
    std::unique_ptr<NetSocket> socket;
};

// The open socket of the object, or nullptr after reporting that it is
// closed. Taken after the arguments are converted: a conversion can run
// script code that closes this very socket.
NetSocket* OpenSocketOf(ScriptCall& call) {
    NetSocket* socket = call.Self<SocketRecord>().socket.get();
    if (socket == nullptr) call.Fail("socket is closed!");
    return socket;
}

bool IsConnected(ScriptCall& call) {
    NetSocket* socket = call.Self<SocketRecord>().socket.get();
    return call.ReturnBool(socket != nullptr && socket->IsConnected());
}

bool GetPendingReadSize(ScriptCall& call) {
    NetSocket* socket = OpenSocketOf(call);
    return socket != nullptr && call.ReturnInt(socket->PendingReadSize());
}

bool Read(ScriptCall& call) {
    int size = 0;
    if (!call.Int(0, &size)) return false;
    NetSocket* socket = OpenSocketOf(call);
    if (socket == nullptr) return false;
    if (size <= 0) return ReturnByteArray(call, ByteArray::Create(0));
    std::vector<uint8_t> bytes;
    if (!socket->Read(size, &bytes)) return call.ReturnNull();
    return ReturnByteArray(call, ByteArray::FromBytes(bytes.data(), static_cast<int>(bytes.size())));
}

bool Write(ScriptCall& call) {
    ByteArray* data = nullptr;
    if (!ArgByteArray(call, 0, &data)) return false;
    NetSocket* socket = OpenSocketOf(call);
    if (socket == nullptr) return false;
    socket->Write(data->Data(), static_cast<size_t>(data->Size()));
    return call.Done();
}

bool Close(ScriptCall& call) {
    call.Self<SocketRecord>().socket.reset();
    return call.Done();
}

const ScriptMethod kMethods[] = {
    {"isConnected", "vqSocketIsConnected", 0, IsConnected,
     "(): boolean - Whether the connection stands; false after close."},
    {"getPendingReadSize", "vqSocketGetPendingReadSize", 0, GetPendingReadSize,
     "(): number - How many received bytes wait to be read, -1 when not connected. Fails with \"socket is "
     "closed!\" after close."},
    {"read", "vqSocketRead", 1, Read,
     "(count: number): ByteArray | null - Received bytes, at most count (an empty array for a count of 0 or "
     "less), or null when nothing could be received (not connected, nothing waiting). Fails with \"socket is "
     "closed!\" after close."},
    {"write", "vqSocketWrite", 1, Write,
     "(bytes: ByteArray): void - Sends the bytes when connected, without waiting (nothing is reported when "
     "sending fails). Fails with \"socket is closed!\" after close."},
    {"close", "vqSocketClose", 0, Close,
     "(): void - Closes the connection; later calls do nothing."},
};

const ScriptClass kSocketClass("socket", kKindSocket, kMethods);

bool ReturnSocket(ScriptCall& call, NetSocket* socket) {
    if (socket == nullptr) return call.ReturnNull();
    return call.ReturnObject(kSocketClass.New(call.cx, new SocketRecord(socket)));
}

bool GetLocalNameScript(ScriptCall& call) { return call.ReturnString(GetLocalName()); }

bool GetLocalAddressScript(ScriptCall& call) { return call.ReturnString(GetLocalAddress()); }

bool OpenAddress(ScriptCall& call) {
    std::string host;
    int port = 0;
    if (!call.String(0, &host) || !call.Int(1, &port)) return false;
    return ReturnSocket(call, NetSocket::Open(host, port));
}

bool ListenOnPort(ScriptCall& call) {
    int port = 0;
    if (!call.Int(0, &port)) return false;
    return ReturnSocket(call, NetSocket::Listen(port));
}

const ScriptFunction kFunctions[] = {
    {"GetLocalName", 0, GetLocalNameScript, kMinimumArity,
     "(): string - The name of this computer, or \"\" when networking is off or the name cannot be read."},
    {"GetLocalAddress", 0, GetLocalAddressScript, kMinimumArity,
     "(): string - This computer's first IPv4 address (\"192.168.1.20\"), or \"\" when networking is off or "
     "there is none."},
    {"OpenAddress", 2, OpenAddress, kMinimumArity,
     "(address: string, port: number): Socket | null - A socket connecting to another computer without "
     "waiting (isConnected tells when it stands), or null when networking is off, the name cannot be "
     "resolved or no socket can be made."},
    {"ListenOnPort", 1, ListenOnPort, kMinimumArity,
     "(port: number): Socket | null - A socket that waits for one connection on a port, or null when that "
     "fails (networking off included)."},
};

const ScriptModule kNetworkModule(kFunctions);

}  // namespace

void RegisterNetworkScript() { RegisterScriptModule(&kNetworkModule); }
