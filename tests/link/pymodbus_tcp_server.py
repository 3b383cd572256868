#!/usr/bin/python3
"""A Modbus TCP server from an outside implementation (pymodbus), for interoperability tests.

Usage: pymodbus_tcp_server.py UNIT
Listens on 127.0.0.1 at a free port and prints "port N" once it serves. Every holding
register 0..65535 holds its address XOR 0x5A5A (a distinct value for every address) and can be
written. Only unit UNIT answers.
"""
import asyncio
import logging
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusTcpServer


async def serve(unit):
    registers = ModbusSequentialDataBlock(0, [address ^ 0x5A5A for address in range(65536)])
    store = ModbusSlaveContext(hr=registers, zero_mode=True)
    context = ModbusServerContext(slaves={unit: store}, single=False)
    server = ModbusTcpServer(context, address=("127.0.0.1", 0), allow_reuse_address=True)
    task = asyncio.create_task(server.serve_forever())
    await server.serving
    print("port", server.server.sockets[0].getsockname()[1], flush=True)
    await task


def main():
    logging.basicConfig(level=logging.ERROR)
    asyncio.run(serve(int(sys.argv[1])))


if __name__ == "__main__":
    main()
