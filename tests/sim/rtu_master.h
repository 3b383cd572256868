// A Modbus RTU master for tests of the drive simulator: libmodbus on the simulator's
// pseudo-terminal, with the tool's line settings and 500 ms answer time-out.
#pragma once

#include <modbus.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

// Sends requests through one libmodbus context and turns its return codes and errno into a result
// the test can inspect, so a failure is reported and not thrown. The constructor opens the device
// but cannot return an error, so a test checks connected() before its first request. After a
// failure the values are empty and error holds the errno; after a success error is 0.
struct MasterResult {
    bool ok = false;
    int error = 0;  // errno after a failure: ETIMEDOUT, EMBBADCRC, MODBUS_ENOBASE + exception code...
    std::vector<uint16_t> values;
    bool is_exception(int code) const { return !ok && error == MODBUS_ENOBASE + code; }
};

class RtuMaster {
public:
    explicit RtuMaster(const std::string& device, int slave = 1, int baud = 9600, char parity = 'N')
    {
        ctx_ = modbus_new_rtu(device.c_str(), baud, parity, 8, 1);
        if (!ctx_)
            return;
        modbus_set_slave(ctx_, slave);
        modbus_set_response_timeout(ctx_, 0, 500000);
        connected_ = modbus_connect(ctx_) == 0;
    }
    ~RtuMaster()
    {
        if (ctx_) {
            modbus_close(ctx_);
            modbus_free(ctx_);
        }
    }
    // The destructor frees the context, so a copy would free it a second time.
    RtuMaster(const RtuMaster&) = delete;
    RtuMaster& operator=(const RtuMaster&) = delete;

    bool connected() const { return connected_; }
    modbus_t* context() const { return ctx_; }
    int fd() const { return modbus_get_socket(ctx_); }
    void set_slave(int slave) { modbus_set_slave(ctx_, slave); }

    MasterResult read(uint16_t address, int quantity = 1)
    {
        MasterResult r;
        // Keeps at least one element, so that data() points to real storage even for a quantity of
        // 0.
        r.values.resize(size_t(quantity > 0 ? quantity : 1));
        // Cleared first, so that an error reported below cannot be left over from an earlier call.
        errno = 0;
        const int n = modbus_read_registers(ctx_, address, quantity, r.values.data());
        r.ok = n == quantity;
        r.error = r.ok ? 0 : errno;
        if (!r.ok)
            r.values.clear();
        return r;
    }
    MasterResult write(uint16_t address, uint16_t value)
    {
        MasterResult r;
        errno = 0;
        r.ok = modbus_write_register(ctx_, address, value) == 1;
        r.error = r.ok ? 0 : errno;
        return r;
    }
    // Sends a request of any function (CRC added) and reads whatever answer comes.
    MasterResult raw(std::vector<uint8_t> request)
    {
        MasterResult r;
        errno = 0;
        if (modbus_send_raw_request(ctx_, request.data(), int(request.size())) < 0) {
            r.error = errno;
            return r;
        }
        uint8_t answer[MODBUS_RTU_MAX_ADU_LENGTH];
        const int n = modbus_receive_confirmation(ctx_, answer);
        // Receiving a frame is enough for success: an exception answer also gives ok, and the
        // caller must look at the function byte itself.
        r.ok = n > 0;
        r.error = r.ok ? 0 : errno;
        // Each value holds one byte of the frame, from the slave address to the CRC. On failure n
        // is -1 and the loop does not run.
        for (int i = 0; i < n; ++i)
            r.values.push_back(answer[i]);
        return r;
    }

private:
    modbus_t* ctx_ = nullptr;
    bool connected_ = false;
};
