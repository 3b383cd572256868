#!/usr/bin/python3
"""A Modbus TCP client from an outside implementation (pymodbus), for interoperability tests.

Usage: pymodbus_tcp_client.py PORT UNIT OPERATION...
Connects to 127.0.0.1:PORT and runs each operation in turn, printing one line for each:
  read:ADDRESS:COUNT     -> "read ADDRESS v1 v2 ..." or "read ADDRESS exception CODE"
  write:ADDRESS:VALUE    -> "write ADDRESS ok" or "write ADDRESS exception CODE"
Addresses and values are decimal or 0x hexadecimal. Exits 1 when it cannot connect.
"""
import logging
import sys

from pymodbus.client import ModbusTcpClient


def number(text):
    return int(text, 0)


def main():
    logging.basicConfig(level=logging.CRITICAL)
    port, unit = int(sys.argv[1]), int(sys.argv[2])
    client = ModbusTcpClient("127.0.0.1", port=port, timeout=3, retries=0)
    if not client.connect():
        print("cannot connect", flush=True)
        return 1
    for operation in sys.argv[3:]:
        kind, address, argument = operation.split(":")
        address, argument = number(address), number(argument)
        if kind == "read":
            answer = client.read_holding_registers(address, argument, slave=unit)
        else:
            answer = client.write_register(address, argument, slave=unit)
        if answer.isError():
            code = getattr(answer, "exception_code", None)
            print(kind, address, "exception", code if code is not None else answer, flush=True)
        elif kind == "read":
            print(kind, address, *answer.registers, flush=True)
        else:
            print(kind, address, "ok", flush=True)
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
